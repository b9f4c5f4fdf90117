#include <gtest/gtest.h>

#include <fstream>

#include "platform/services/SystemServices.h"

TEST(WidgetReload, CounterFileCountsRequestsAndRefusesOddKinds) {
    platform::SystemServices services;
    const auto path = platform::SystemServices::reloadCounterPath("PlansWidget");
    ASSERT_FALSE(path.empty());
    services.reloadTimelinesOfKind("PlansWidget");
    services.reloadTimelinesOfKind("PlansWidget");
    long count = 0;
    std::ifstream(path) >> count;
    EXPECT_EQ(count, 2);
    EXPECT_EQ(services.reloadCount("PlansWidget"), 2);
    for (const char* kind : {"../escape", "", "a/b"}) {
        EXPECT_TRUE(platform::SystemServices::reloadCounterPath(kind).empty()) << kind;
        services.reloadTimelinesOfKind(kind);  // counted, no file, nothing raised
    }
}
