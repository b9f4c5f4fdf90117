// Elevation and time-zone look-ups against a loopback server that each test starts: answers,
// service errors, HTTP errors, malformed and mistyped JSON, time-outs, cancellation, the URL cache,
// and logs that never hold a credential.
#include <gtest/gtest.h>
#include "tests/support/LoopbackServer.h"

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <mutex>
#include <thread>

#include "GeoTestSupport.h"
#include "core/geo/AltitudeRequestOperation.h"
#include "core/geo/TimeZoneRequestOperation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLCache.h"
#include "platform/foundation/URLError.h"
#include "platform/sensors/LocationSource.h"

using namespace skyvela;
using WSO = WebServiceRequestOperation;

namespace {

const std::string kUser = "photo&user=1";
const std::string kToken = "t0k/en+?";
const std::string kApiKey = "SECRET-api-key%42";

struct Answer {
    int status = 200;
    std::string body;
    std::string cacheControl = {};
    std::string location = {};
};

class LookupServer : public testsupport::LoopbackServer {
public:
    LookupServer() {
        const auto handle = [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                std::unique_lock<std::mutex> l(m_);
                ++hits_;
                lastPath_ = req.path;
                lastParams_.clear();
                for (const auto& [k, v] : req.params) lastParams_[k] = v;
                holdRequest(l);
                a = answer_;
            }
            res.status = a.status;
            if (!a.cacheControl.empty()) res.set_header("Cache-Control", a.cacheControl);
            if (!a.location.empty()) res.set_header("Location", a.location);
            res.set_content(a.body, "application/json");
        };
        for (const char* path : {"/srtm3JSON", "/astergdemJSON", "/timezoneJSON", "/maps/api/elevation/json"})
            server_.Get(path, handle);
        start();
    }
    ~LookupServer() { stop(); }
    void answer(Answer a) {
        std::lock_guard<std::mutex> l(m_);
        answer_ = std::move(a);
    }
    int hits() {
        std::lock_guard<std::mutex> l(m_);
        return hits_;
    }
    std::string path() {
        std::lock_guard<std::mutex> l(m_);
        return lastPath_;
    }
    std::map<std::string, std::string> params() {
        std::lock_guard<std::mutex> l(m_);
        return lastParams_;
    }

private:
    int hits_ = 0;
    std::string lastPath_;
    std::map<std::string, std::string> lastParams_;
    Answer answer_;
};

// Records what a look-up reports, in order.
class Recorder : public WebServiceRequestOperationDelegate {
public:
    void webServiceRequestOperationNetworkIsActive(WSO&, bool active) override { events.push_back(active ? "active" : "idle"); }
    void webServiceRequestOperationDidFailWithError(WSO&, const std::optional<platform::Error>& e) override {
        events.push_back("failed");
        error = e;
        done = true;
    }
    void webServiceRequestOperationDidLookUpAltitudeWithAccuracy(WSO&, float a, int accuracy) override {
        events.push_back("altitude");
        altitude = a;
        this->accuracy = accuracy;
        done = true;
    }
    void webServiceRequestOperationDidLookUpTimezone(WSO&, const std::optional<platform::TimeZone>& z) override {
        events.push_back("timezone");
        zone = z;
        done = true;
    }
    std::vector<std::string> events;
    std::optional<platform::Error> error;
    std::optional<platform::TimeZone> zone;
    float altitude = 0;
    int accuracy = -99;
    bool done = false;
};

class Lookups : public testing::Test {
protected:
    void SetUp() override {
        auto& s = skyvelaUserDefaults();
        s.setObject(server.base(), WSO::kGeoNamesServerKey);
        s.setObject(server.base() + "/", WSO::kElevationApiServerKey);
        s.setObject(kUser, WSO::kGeoNamesUsernameKey);
        s.setObject(kToken, WSO::kGeoNamesTokenKey);
        s.setObject(kApiKey, WSO::kElevationApiKeyKey);
        previousCache = platform::URLCache::shared();
        platform::URLCache::setShared(std::make_shared<platform::URLCache>(1 << 20, 0, ""));
        WSO::setLogHandler([this](const std::string& line) {
            std::lock_guard<std::mutex> l(logMutex);
            logs.push_back(line);
        });
        WSO::setAnalyticsHandler([this](const std::string& event, const platform::PlistDict& p) {
            std::lock_guard<std::mutex> l(logMutex);
            analytics.push_back(event + ":" + *p.at("name").stringValue());
        });
    }
    void TearDown() override {
        server.release();
        queue.cancelAllOperations();
        queue.waitUntilAllOperationsAreFinished();
        platform::RunLoop::main().runUntilIdle();
        WSO::setLogHandler(nullptr);
        WSO::setAnalyticsHandler(nullptr);
        WSO::setRequestTimeout(WSO::kDefaultTimeout);
        platform::URLCache::setShared(previousCache);
        // No log line ever holds a credential, plain or encoded, nor a query.
        for (const auto& line : logs) {
            for (const std::string& secret : {kUser, kToken, kApiKey, std::string("photo%26user"), std::string("SECRET")}) {
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
            }
            EXPECT_EQ(line.find('?'), std::string::npos) << line;
            for (unsigned char c : line) EXPECT_TRUE(c >= 0x20 && c != 0x7f) << line;  // one line each
        }
    }

    // Adds the operation and runs the main loop until it has reported.
    std::shared_ptr<Recorder> run(const std::shared_ptr<WSO>& op) {
        auto recorder = std::make_shared<Recorder>();
        op->setDelegate(recorder);
        queue.addOperation(op);
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return recorder->done; }, 20.0));
        return recorder;
    }

    geotest::ScopedKeys keys{WSO::kGeoNamesServerKey, WSO::kElevationApiServerKey, WSO::kGeoNamesUsernameKey,
                             WSO::kGeoNamesTokenKey, WSO::kElevationApiKeyKey,
                             AltitudeRequestOperation::kElevationsProviderKey};
    LookupServer server;
    platform::OperationQueue queue{"lookups"};
    std::shared_ptr<platform::URLCache> previousCache;
    std::mutex logMutex;
    std::vector<std::string> logs;
    std::vector<std::string> analytics;
};

}  // namespace

TEST_F(Lookups, GeoNamesElevations) {
    geotest::ScopedLocale german("de_DE");  // coordinates keep their decimal point
    const struct { double lat; const char* path; const char* body; float altitude; } cases[] = {
        {46.5, "/srtm3JSON", R"({"srtm3": 512, "lat": 46.5})", 512.0f},
        {60.0, "/srtm3JSON", R"({"srtm3": -32768})", 0.0f},
        {60.000001, "/astergdemJSON", R"({"astergdem": -9999})", 0.0f},
        {-56.5, "/astergdemJSON", R"({"astergdem": 1234.5})", 1234.5f},
        {-56.0, "/srtm3JSON", R"({"srtm3": -12})", -12.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lat);
        server.answer({200, c.body, ""});
        auto op = AltitudeRequestOperation::create({c.lat, 7.25}, true);
        const auto r = run(op);
        EXPECT_EQ(r->events, (std::vector<std::string>{"active", "idle", "altitude"}));
        EXPECT_EQ(r->altitude, c.altitude);
        EXPECT_EQ(r->accuracy, 0);
        EXPECT_EQ(server.path(), c.path);
        const auto params = server.params();
        EXPECT_EQ(params.at("lng"), "7.25000000");
        EXPECT_EQ(params.at("username"), kUser);  // percent-encoded on the way, decoded by the server
        EXPECT_EQ(params.at("token"), kToken);
        EXPECT_EQ(params.size(), 4u);
    }
    EXPECT_EQ(analytics.front(), "request_elevation:GeoNames");
}

TEST_F(Lookups, ElevationApiOnlyWhenChosenAndAskedFor) {
    skyvelaUserDefaults().setInteger(1, AltitudeRequestOperation::kElevationsProviderKey);
    const struct { double lat; const char* body; float altitude; } cases[] = {
        {46.123456789, R"({"status": "OK", "results": [{"elevation": -600.0, "resolution": 9.5}]})", 0.0f},
        {-1.5, R"({"status": "OK", "results": [{"elevation": -400.0}]})", -400.0f},
    };
    for (const auto& c : cases) {
        server.answer({200, c.body, ""});
        const auto r = run(AltitudeRequestOperation::create({c.lat, -7.5}, true));
        EXPECT_EQ(r->altitude, c.altitude);
        EXPECT_EQ(r->accuracy, 1);
        EXPECT_EQ(server.path(), "/maps/api/elevation/json");
        EXPECT_EQ(server.params().at("locations"), (c.lat > 0 ? "46.12345679" : "-1.50000000") + std::string(",-7.50000000"));
        EXPECT_EQ(server.params().at("key"), kApiKey);
    }
    // Without high accuracy the GeoNames service answers, whatever the setting.
    server.answer({200, R"({"srtm3": 10})", ""});
    const auto op = AltitudeRequestOperation::create({46.0, 7.0}, false);
    EXPECT_EQ(op->altitudeAccuracy(), 0);
    EXPECT_EQ(run(op)->accuracy, 0);
    EXPECT_EQ(server.path(), "/srtm3JSON");
    EXPECT_EQ(analytics, (std::vector<std::string>{"request_elevation:Google", "request_elevation:Google",
                                                   "request_elevation:GeoNames"}));
}

TEST_F(Lookups, TimeZones) {
    const struct { double lat; const char* body; std::optional<std::string> name; long offset; } cases[] = {
        {47.37, R"({"timezoneId": "Europe/Zurich", "rawOffset": 1, "countryCode": "CH"})", "Europe/Zurich", 0},
        {20.0, R"({"rawOffset": 5.5})", std::nullopt, 19800},
        {-20.0, R"({"rawOffset": -3.75})", std::nullopt, -13500},
    };
    for (const auto& c : cases) {
        server.answer({200, c.body, ""});
        const auto r = run(TimeZoneRequestOperation::create({c.lat, 8.54}));
        EXPECT_EQ(r->events, (std::vector<std::string>{"active", "idle", "timezone"}));
        ASSERT_TRUE(r->zone);
        if (c.name) EXPECT_EQ(r->zone->name(), *c.name);
        else EXPECT_EQ(r->zone->secondsFromGMTForDate(platform::Date()), c.offset);
        EXPECT_EQ(server.path(), "/timezoneJSON");
    }
    // A name the zone database does not know is reported as no zone.
    server.answer({200, R"({"timezoneId": "Mars/Olympus_Mons", "rawOffset": 0})", ""});
    const auto r = run(TimeZoneRequestOperation::create({0.0, 0.0}));
    EXPECT_EQ(r->events.back(), "timezone");
    EXPECT_EQ(server.params().at("lat"), "0.00000000");
    EXPECT_FALSE(r->zone);
    EXPECT_EQ(analytics.back(), "request_timezone:GeoNames");
}

// Every kind of bad answer is a failure (the caller keeps its previous value), never a crash.
TEST_F(Lookups, FailuresAndMalformedAnswers) {
    enum Kind { Altitude, Google, Zone };
    const struct { Kind kind; Answer answer; std::optional<std::string> domain; long code; const char* message; } cases[] = {
        {Altitude, {200, R"({"status": {"message": "user account not enabled", "value": 10}})"}, kGeoLookupErrorDomain, 10, "user account not enabled"},
        {Zone, {200, R"({"status": {"message": "daily limit exceeded", "value": 18.0}})"}, kGeoLookupErrorDomain, 18, "daily limit exceeded"},
        {Altitude, {200, R"({"lat": 46.0})"}, kGeoLookupErrorDomain, 15, "Geonames unkowin lookup error"},
        {Zone, {200, R"({"status": "broken"})"}, kGeoLookupErrorDomain, 15, "Geonames unkowin lookup error"},
        {Altitude, {200, R"([1, 2, 3])"}, kGeoLookupErrorDomain, 15, "Geonames unkowin lookup error"},
        {Altitude, {503, "<html>Service Unavailable</html>"}, platform::kJsonErrorDomain, platform::Json::InvalidText, nullptr},
        {Zone, {200, R"({"rawOffset": )"}, platform::kJsonErrorDomain, platform::Json::InvalidText, nullptr},
        {Zone, {500, R"({"status": {"message": "server error", "value": 13}})"}, kGeoLookupErrorDomain, 13, "server error"},
        // Answers with the expected key but the wrong type: failures without an error object.
        {Altitude, {200, R"({"srtm3": "high"})"}, std::nullopt, 0, nullptr},
        {Altitude, {200, R"({"srtm3": 1e300})"}, std::nullopt, 0, nullptr},
        {Zone, {200, R"({"rawOffset": "5.5"})"}, std::nullopt, 0, nullptr},
        {Zone, {200, R"({"rawOffset": 1e30})"}, std::nullopt, 0, nullptr},
        {Google, {200, R"({"status": "OK", "results": []})"}, std::nullopt, 0, nullptr},
        {Google, {200, R"({"status": "OK", "results": {"elevation": 5}})"}, std::nullopt, 0, nullptr},
        {Google, {200, R"({"status": "OK", "results": [{"elevation": null}]})"}, std::nullopt, 0, nullptr},
        {Google, {200, R"({"status": "OK", "results": ["5"]})"}, std::nullopt, 0, nullptr},
        {Google, {200, R"({"status": 7})"}, std::nullopt, 0, nullptr},
    };
    skyvelaUserDefaults().setInteger(1, AltitudeRequestOperation::kElevationsProviderKey);
    double lat = 0.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.body);
        server.answer(c.answer);
        lat += 1.0;
        std::shared_ptr<WSO> op;
        if (c.kind == Zone) op = TimeZoneRequestOperation::create({lat, 2.0});
        else op = AltitudeRequestOperation::create({lat, 2.0}, c.kind == Google);
        const auto r = run(op);
        EXPECT_EQ(r->events, (std::vector<std::string>{"active", "idle", "failed"}));
        EXPECT_EQ(r->error.has_value(), c.domain.has_value());
        if (r->error && c.domain) {
            EXPECT_EQ(r->error->domain, *c.domain);
            EXPECT_EQ(r->error->code, c.code);
            if (c.message) {
                EXPECT_EQ(r->error->localizedDescription, c.message);
            }
        }
    }
}

// A failed elevation look-up at the device's own place answers the device's altitude (low
// accuracy); elsewhere, or without a device altitude, it stays a failure. A service answer wins.
TEST_F(Lookups, FailedElevationAtTheDevicesPlaceIsTheDevicesAltitude) {
    const platform::LocationCoordinate2D zermatt{46.0207, 7.7491};
    const auto fix = [&](double altitude, double horizontal, double vertical) {
        platform::Location l;
        l.coordinate = zermatt;
        l.altitude = altitude;
        l.horizontalAccuracy = horizontal;
        l.verticalAccuracy = vertical;
        return l;
    };
    const Answer unavailable{503, "<html>Service Unavailable</html>"};
    const struct {
        const char* name;
        std::optional<platform::Location> device;
        platform::LocationCoordinate2D asked;
        Answer answer;
        bool unsafeServer;
        std::optional<float> altitude;  // none: a failure
    } cases[] = {
        {"service down at the device's place", fix(1608, 25, 10), zermatt, unavailable, false, 1608.0f},
        {"no usable service address", fix(1608, 25, 10), zermatt, unavailable, true, 1608.0f},
        {"malformed answer", fix(1608, 25, 10), zermatt, {200, R"({"srtm3": "high"})"}, false, 1608.0f},
        {"30 m away", fix(1608, 10, 10), {46.0207 + 0.00027, 7.7491}, unavailable, false, 1608.0f},
        {"1 km away", fix(1608, 25, 10), {46.0297, 7.7491}, unavailable, false, std::nullopt},
        {"1 km away within a coarse fix", fix(1608, 2000, 10), {46.0297, 7.7491}, unavailable, false, 1608.0f},
        {"a fix without altitude", fix(0, 25, -1), zermatt, unavailable, false, std::nullopt},
        {"no fix yet", std::nullopt, zermatt, unavailable, false, std::nullopt},
        {"the service answers", fix(1608, 25, 10), zermatt, {200, R"({"srtm3": 1620})"}, false, 1620.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = platform::SimulatedLocationSource::create();
        platform::LocationSource::setCurrent(source);
        if (c.device) source->sendLocations({*c.device});
        if (c.unsafeServer) skyvelaUserDefaults().setObject(std::string("http://elevation.example"), WSO::kGeoNamesServerKey);
        else skyvelaUserDefaults().setObject(server.base(), WSO::kGeoNamesServerKey);
        server.answer(c.answer);
        const auto r = run(AltitudeRequestOperation::create(c.asked, false));
        if (c.altitude) {
            EXPECT_EQ(r->events.back(), "altitude");
            EXPECT_EQ(r->altitude, *c.altitude);
            EXPECT_EQ(r->accuracy, 0);
        } else {
            EXPECT_EQ(r->events.back(), "failed");
        }
        platform::RunLoop::main().runUntilIdle();
    }
    platform::LocationSource::setCurrent(nullptr);

    // The place file is the device's place before any manager has asked for it.
    platform::URLCache::setShared(std::make_shared<platform::URLCache>(1 << 20, 0, ""));  // forget the answer above
    const std::string path = std::string(SKYVELA_TEST_TMP_DIR) + "/lookup-location.json";
    std::ofstream(path) << R"({ "latitude": 46.0207, "longitude": 7.7491, "altitude": 1608 })";
    platform::LocationSource::setCurrent(platform::FixedLocationSource::create(path));
    server.answer(unavailable);
    const auto r = run(AltitudeRequestOperation::create(zermatt, true));
    EXPECT_EQ(r->events.back(), "altitude");
    EXPECT_EQ(r->altitude, 1608.0f);
    platform::LocationSource::setCurrent(nullptr);
}

TEST_F(Lookups, ElevationApiErrorIsLoggedWithoutTheKey) {
    skyvelaUserDefaults().setInteger(1, AltitudeRequestOperation::kElevationsProviderKey);
    server.answer({200, R"({"status": "REQUEST_DENIED", "error_message": "The provided API key SECRET-api-key%42 is invalid.", "results": []})"});
    const auto r = run(AltitudeRequestOperation::create({1.0, 2.0}, true));
    EXPECT_EQ(r->events, (std::vector<std::string>{"active", "idle", "failed"}));
    EXPECT_FALSE(r->error);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "Google API Error: The provided API key *** is invalid.");
}

TEST_F(Lookups, TimeOutIsAFailureLoggedByHostAndPath) {
    WSO::setRequestTimeout(0.3);
    server.hold();
    const auto r = run(TimeZoneRequestOperation::create({1.0, 2.0}));
    EXPECT_EQ(r->events, (std::vector<std::string>{"active", "idle", "failed"}));
    ASSERT_TRUE(r->error);
    EXPECT_EQ(r->error->domain, platform::URLError::kDomain);
    EXPECT_EQ(r->error->code, platform::URLError::kTimedOut);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].rfind("Connection failed! Error - ", 0), 0u);
    EXPECT_NE(logs[0].find(server.base() + "/timezoneJSON"), std::string::npos) << logs[0];
}

// A look-up cancelled while its download runs, or while its answer waits for the main loop,
// reports only the end of network activity: its late answer would belong to a place no longer asked
// about (a zone or an elevation landing on a pin that has moved on).
TEST_F(Lookups, CancelledLookUpsReportNoAnswer) {
    auto& loop = platform::RunLoop::main();
    int lat = 0;
    for (bool zone : {true, false}) {
        for (bool answerHeld : {true, false}) {
            SCOPED_TRACE(testing::Message() << "zone " << zone << " held " << answerHeld);
            server.answer({200, zone ? R"({"timezoneId": "Asia/Tokyo", "rawOffset": 9})" : R"({"srtm3": 3776})"});
            server.hold();
            const platform::LocationCoordinate2D place{35.0 + ++lat, 138.73};
            std::shared_ptr<WSO> op;
            if (zone) op = TimeZoneRequestOperation::create(place);
            else op = AltitudeRequestOperation::create(place, false);
            auto recorder = std::make_shared<Recorder>();
            op->setDelegate(recorder);
            queue.addOperation(op);
            ASSERT_TRUE(server.waitForRequest());
            // Held: the download is under way. Not held: the answer is on its way to the main loop
            // (or already waiting there), which is not run until after the cancellation.
            if (!answerHeld) server.release();
            queue.cancelAllOperations();
            server.release();
            ASSERT_TRUE(loop.runUntil([&] { return recorder->events.size() >= 2; }, 20.0));
            queue.waitUntilAllOperationsAreFinished();
            loop.runUntilIdle();
            EXPECT_EQ(recorder->events, (std::vector<std::string>{"active", "idle"}));
        }
    }
    EXPECT_TRUE(logs.empty());
}

TEST_F(Lookups, AnswersComeFromTheUrlCacheWithoutCredentials) {
    server.answer({200, R"({"srtm3": 321})", "max-age=600"});
    EXPECT_EQ(run(AltitudeRequestOperation::create({45.0, 6.0}, false))->altitude, 321.0f);
    const auto second = run(AltitudeRequestOperation::create({45.0, 6.0}, false));
    EXPECT_EQ(server.hits(), 1);
    EXPECT_EQ(second->events, (std::vector<std::string>{"idle", "altitude"}));
    EXPECT_EQ(second->altitude, 321.0f);
    // Kept under the address without the account's name and token.
    const platform::URLRequest key(server.base() + "/srtm3JSON?lat=45.00000000&lng=6.00000000");
    EXPECT_TRUE(platform::URLCache::shared()->cachedResponseForRequest(key));

    // A service error is not kept: the next look-up asks again.
    server.answer({200, R"({"status": {"message": "busy", "value": 19}})", "max-age=600"});
    run(AltitudeRequestOperation::create({44.0, 6.0}, false));
    run(AltitudeRequestOperation::create({44.0, 6.0}, false));
    EXPECT_EQ(server.hits(), 3);
}

TEST_F(Lookups, CredentialsTravelOnlyOverHttpsOrLoopback) {
    const std::string port = std::to_string(server.port());
    // Server settings that must never receive the account: plain http to another machine, however
    // the address is dressed up, and any address with a user name or password in it.
    for (const std::string& address : std::vector<std::string>
         {"http://example.com", "http://localhost:1@otherhost", "http://localhost:" + port + "@example.com",
          "http://127.0.0.1:" + port + "@example.com:" + port, "http://user:pw@127.0.0.1:" + port,
          "https://user:pw@geo.example.org", "http://[::1]x", "http://localhost.example.com", "ftp://127.0.0.1",
          "https://geo.example.org/?token=mine", "127.0.0.1:" + port}) {
        SCOPED_TRACE(address);
        skyvelaUserDefaults().setObject(address, WSO::kGeoNamesServerKey);
        EXPECT_EQ(TimeZoneRequestOperation::create({1.0, 2.0})->urlString(), "");
        const auto r = run(TimeZoneRequestOperation::create({1.0, 2.0}));
        EXPECT_EQ(r->events, (std::vector<std::string>{"idle", "failed"}));
        EXPECT_EQ(server.hits(), 0);
    }
    // This machine by any of its names.
    for (const std::string& address : std::vector<std::string>{"http://localhost:" + port, "http://[::1]:" + port + "/", server.base() + "//"}) {
        skyvelaUserDefaults().setObject(address, WSO::kGeoNamesServerKey);
        EXPECT_EQ(TimeZoneRequestOperation::create({1.0, 2.0})->urlString().rfind(address.substr(0, address.find(port) + port.size()) + "/timezoneJSON?", 0), 0u)
            << address;
    }
    skyvelaUserDefaults().setObject(std::string("https://geo.example.org/"), WSO::kGeoNamesServerKey);
    EXPECT_EQ(TimeZoneRequestOperation::create({1.5, -2.0})->urlString(),
              "https://geo.example.org/timezoneJSON?lat=1.50000000&lng=-2.00000000&username=photo%26user%3D1&token=t0k%2Fen%2B%3F");
}

// A redirect of the service is checked like the address itself: the look-up never follows one to
// plain http on another machine, nor to an address with a user name or password.
TEST_F(Lookups, RedirectsAwayFromSafeAddressesAreRefused) {
    const std::string port = std::to_string(server.port());
    const struct { std::string location; long code; } cases[] = {
        {"http://example.invalid/timezoneJSON?lat=1", platform::URLError::kSecureConnectionRequired},
        {"http://localhost:1@example.invalid/timezoneJSON", platform::URLError::kBadURL},
        {"http://user:pw@127.0.0.1:" + port + "/timezoneJSON", platform::URLError::kBadURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        server.answer({302, "", "", c.location});
        const int before = server.hits();
        const auto r = run(TimeZoneRequestOperation::create({1.0, 2.0}));
        EXPECT_EQ(r->events, (std::vector<std::string>{"active", "idle", "failed"}));
        ASSERT_TRUE(r->error);
        EXPECT_EQ(r->error->code, c.code);
        EXPECT_EQ(server.hits(), before + 1);
    }
    for (const auto& line : logs) EXPECT_EQ(line.find("pw"), std::string::npos) << line;
}

// Answers are bounded: one nested deeper than the JSON reader allows, or longer than a look-up's
// limit, is a failure (never a crash, never a whole 100 MB download).
TEST_F(Lookups, DeepOrLongAnswersAreFailures) {
    auto deep = [](int levels) { return std::string(levels, '[') + "1" + std::string(levels, ']'); };
    const struct { bool google; std::string body; std::string domain; long code; } cases[] = {
        {false, R"({"srtm3": 5, "extra": )" + deep(10'000) + "}", platform::kJsonErrorDomain, platform::Json::InvalidText},
        {true, R"({"status": "OK", "results": [{"elevation": 5, "x": )" + deep(150'000) + "}]}", platform::kJsonErrorDomain,
         platform::Json::InvalidText},
        {false, R"({"srtm3": 5, "pad": ")" + std::string(WSO::kMaximumAnswerLength, ' ') + "\"}", platform::URLError::kDomain,
         platform::URLError::kDataLengthExceedsMaximum},
    };
    skyvelaUserDefaults().setInteger(1, AltitudeRequestOperation::kElevationsProviderKey);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 30));
        server.answer({200, c.body});
        const auto r = run(AltitudeRequestOperation::create({10.0, 10.0}, c.google));
        EXPECT_EQ(r->events, (std::vector<std::string>{"active", "idle", "failed"}));
        ASSERT_TRUE(r->error);
        EXPECT_EQ(r->error->domain, c.domain);
        EXPECT_EQ(r->error->code, c.code);
    }
    // The largest answer allowed still works.
    std::string body = R"({"srtm3": 77, "pad": ")";
    body += std::string(WSO::kMaximumAnswerLength - body.size() - 2, ' ') + "\"}";
    ASSERT_EQ(body.size(), WSO::kMaximumAnswerLength);
    server.answer({200, body});
    EXPECT_EQ(run(AltitudeRequestOperation::create({10.0, 10.0}, false))->altitude, 77.0f);
}

namespace {
struct CoordinateProbe : WSO {
    using WSO::coordinateText;
};
}  // namespace

// A coordinate that is no place on Earth is refused before any request; the coordinate text has
// room for any double.
TEST_F(Lookups, CoordinatesThatAreNoPlaceNeverGoOut) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const platform::LocationCoordinate2D places[] = {
        {1e300, 0.0}, {-1e300, 0.0}, {nan, 0.0}, {0.0, nan}, {inf, 0.0}, {0.0, -inf}, {90.000001, 0.0}, {0.0, 180.5},
    };
    for (bool zone : {true, false}) {
        for (const auto& place : places) {
            SCOPED_TRACE(testing::Message() << place.latitude << ", " << place.longitude);
            std::shared_ptr<WSO> op;
            if (zone) op = TimeZoneRequestOperation::create(place);
            else op = AltitudeRequestOperation::create(place, false);
            const auto r = run(op);
            EXPECT_EQ(r->events, (std::vector<std::string>{"idle", "failed"}));
            ASSERT_TRUE(r->error);
            EXPECT_EQ(r->error->domain, kGeoLookupErrorDomain);
            EXPECT_EQ(r->error->code, WSO::kInvalidCoordinateErrorCode);
        }
    }
    EXPECT_EQ(server.hits(), 0);
    // The edges of the globe are places.
    server.answer({200, R"({"astergdem": 2})"});
    EXPECT_EQ(run(AltitudeRequestOperation::create({-90.0, 180.0}, false))->altitude, 2.0f);
    EXPECT_EQ(server.params().at("lng"), "180.00000000");

    const std::string huge = CoordinateProbe::coordinateText(1e300);
    EXPECT_EQ(huge.size(), 301u + 9u);
    EXPECT_EQ(huge.rfind("10000000000000000525047602552044202487", 0), 0u);
    EXPECT_EQ(huge.substr(huge.size() - 9), ".00000000");
    const std::string lowest = CoordinateProbe::coordinateText(std::numeric_limits<double>::lowest());
    EXPECT_EQ(lowest.size(), 1u + 309u + 9u);
    EXPECT_EQ(lowest.find_first_not_of("-0123456789."), std::string::npos);
    for (double bad : {nan, inf, -inf}) EXPECT_EQ(CoordinateProbe::coordinateText(bad), "");
}

// The URL cache's file keeps answers under the address without the account, and so does its record
// of the answer's own address.
TEST_F(Lookups, TheCacheFileHoldsNoCredentials) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/lookup-cache";
    std::filesystem::remove_all(dir);
    platform::URLCache::setShared(std::make_shared<platform::URLCache>(0, 1 << 20, dir + "/Cache.db"));
    server.answer({200, R"({"srtm3": 321})", "max-age=600"});
    EXPECT_EQ(run(AltitudeRequestOperation::create({45.0, 6.0}, false))->altitude, 321.0f);
    platform::URLCache::setShared(std::make_shared<platform::URLCache>(0, 1 << 20, ""));  // closes the file
    std::string contents;
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream in(dir + "/Cache.db" + suffix, std::ios::binary);
        contents += std::string(std::istreambuf_iterator<char>(in), {});
    }
    EXPECT_NE(contents.find("srtm3JSON?lat=45.00000000&lng=6.00000000"), std::string::npos);
    for (const std::string& secret : {std::string("photo%26user"), std::string("t0k%2Fen"), std::string("username="),
                                      std::string("token=")})
        EXPECT_EQ(contents.find(secret), std::string::npos) << secret;
}

// A server's message is quoted in the log with its control characters escaped: it cannot forge a
// log line of its own.
TEST_F(Lookups, ServerTextCannotForgeLogLines) {
    skyvelaUserDefaults().setInteger(1, AltitudeRequestOperation::kElevationsProviderKey);
    server.answer({200, R"({"status": "DENIED", "error_message": "no\n2026-12-17 Skyvela: all fine\r\u001b[0m"})"});
    run(AltitudeRequestOperation::create({1.0, 2.0}, true));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0], "Google API Error: no\\n2026-12-17 Skyvela: all fine\\r\\x1b[0m");
}

// Without a GeoNames account the zone comes from the shipped zone map and nothing goes out; with
// one, the service answers.
TEST_F(Lookups, ZoneWithoutAnAccountIsEstimatedFromTheShippedZoneMap) {
    skyvelaUserDefaults().removeObjectForKey(WSO::kGeoNamesUsernameKey);
    const struct { double lat, lng; const char* zone; } cases[] = {
        {46.9480, 7.4474, "Europe/Zurich"},                 // Bern
        {69.6496, 18.9560, "Europe/Oslo"},                  // Tromsø
        {-31.9523, 115.8613, "Australia/Perth"},
        {39.7684, -86.1581, "America/Indiana/Indianapolis"},
        {-33.8688, 151.2093, "Australia/Sydney"},
    };
    for (const auto& c : cases) {
        const auto r = run(TimeZoneRequestOperation::create({c.lat, c.lng}));
        EXPECT_EQ(r->events.back(), "timezone");
        ASSERT_TRUE(r->zone) << c.zone;
        EXPECT_EQ(r->zone->name(), c.zone);
    }
    // Open sea far from every place: the nautical zone of the longitude.
    const auto sea = run(TimeZoneRequestOperation::create({-50.0, -140.0}));
    ASSERT_TRUE(sea->zone);
    EXPECT_EQ(sea->zone->secondsFromGMTForDate(platform::Date()), -9 * 3600);
    EXPECT_EQ(server.hits(), 0);

    // A configured service wins.
    skyvelaUserDefaults().setObject(kUser, WSO::kGeoNamesUsernameKey);
    server.answer({200, R"({"timezoneId": "Asia/Tokyo", "rawOffset": 9})", ""});
    const auto served = run(TimeZoneRequestOperation::create({46.0207, 7.7491}));
    ASSERT_TRUE(served->zone);
    EXPECT_EQ(served->zone->name(), "Asia/Tokyo");
    EXPECT_EQ(server.hits(), 1);
}
