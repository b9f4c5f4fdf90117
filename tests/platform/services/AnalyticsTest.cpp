#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/services/Analytics.h"

namespace {

class RecordingAnalytics : public platform::Analytics {
public:
    std::vector<std::string> sent;

protected:
    void send(const std::string& json) override { sent.push_back(json); }
};

}  // namespace

TEST(Analytics, NothingLeavesWithoutConsentSwitchesAndAnHttpsEndpoint) {
    struct Case {
        const char* what;
        bool configure, collect;
        std::string endpoint;
        bool sends;
    };
    const std::vector<Case> cases = {
        {"fresh instance", false, false, "", false},
        {"configured, collection off", true, false, "https://collect.example/e", false},
        {"collecting without endpoint", true, true, "", false},
        {"plain http endpoint", true, true, "http://collect.example/e", false},
        {"not configured", false, true, "https://collect.example/e", false},
        {"all given", true, true, "https://collect.example/e", true},
    };
    for (const auto& c : cases) {
        RecordingAnalytics a;
        if (c.configure) a.configure();
        a.setAnalyticsCollectionEnabled(c.collect);
        a.setEndpoint(c.endpoint);
        a.logEvent("screen_view", {{"screen_name", "Settings"}});
        EXPECT_EQ(a.sent.size(), c.sends ? 1u : 0u) << c.what;
        EXPECT_EQ(a.isSending(), c.sends) << c.what;
    }
}

TEST(Analytics, EventsCarryTheirParametersAndTheUserProperties) {
    RecordingAnalytics a;
    a.setUserProperty("GeoNames", "elevation_provider");  // before configuration: dropped
    a.configure();
    a.setAnalyticsCollectionEnabled(true);
    a.setEndpoint("https://collect.example/e");
    a.setUserProperty("Google", "elevation_provider");
    a.logEvent("screen_view", {{"screen_name", "Settings"}, {"count", 3}});
    ASSERT_EQ(a.sent.size(), 2u);
    auto event = platform::Json::parse(a.sent[1]);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->dump(), R"({"event":"screen_view","parameters":{"count":3,"screen_name":"Settings"},)"
                             R"("user_properties":{"elevation_provider":"Google"}})");
    a.setAnalyticsCollectionEnabled(false);
    a.logEvent("screen_view");
    EXPECT_EQ(a.sent.size(), 2u);
}
