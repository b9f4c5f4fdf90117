// Location sources and managers: what reaches which manager, when, and the place read from the
// container's file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/sensors/LocationManager.h"
#include "platform/sensors/LocationSource.h"

using namespace platform;

namespace {

// Each callback becomes one short string, appended in arrival order, so a test can compare a whole
// sequence of deliveries with one vector. Numbers are cast to int, which cuts off any fraction, so
// the tests use whole values.
class Recorder : public LocationManagerDelegate {
public:
    void locationManagerDidUpdateLocations(LocationManager&, const std::vector<Location>& l) override {
        // Only the last location of a batch is noted: a delivery of accuracies 80 and 20 gives the
        // single event "fix 20". The batch must not be empty, since back() on an empty vector is
        // undefined.
        events.push_back("fix " + std::to_string(static_cast<int>(l.back().horizontalAccuracy)));
    }
    void locationManagerDidFailWithError(LocationManager&, const Error& e) override {
        events.push_back("error " + std::to_string(e.code));
    }
    void locationManagerDidUpdateHeading(LocationManager&, const Heading& h) override {
        events.push_back("heading " + std::to_string(static_cast<int>(h.magneticHeading)));
    }
    void locationManagerDidChangeAuthorizationStatus(LocationManager&, AuthorizationStatus s) override {
        events.push_back("status " + std::to_string(static_cast<int>(s)));
    }
    std::vector<std::string> events;
};

// The accuracy doubles as a tag: every fix has the same coordinate, and the recorder tells one
// from another by this number alone.
Location fix(double accuracy) {
    Location l;
    l.coordinate = {46.0, 7.0};
    l.horizontalAccuracy = accuracy;
    l.timestamp = Date::now();
    return l;
}

class Sources : public testing::Test {
protected:
    // The run loop and the current source are shared by the whole process. Queued deliveries are
    // run off while the test's source is still current; left in the queue, they would run during
    // the next test. Clearing the source comes second.
    void TearDown() override {
        RunLoop::main().runUntilIdle();
        LocationSource::setCurrent(nullptr);
    }
    // Holding the recorder beside its manager keeps it alive and readable for as long as the test
    // needs it, even after the manager has been reset.
    struct Watched {
        std::shared_ptr<LocationManager> manager;
        // watch() gives a value for the manager only, so this initializer runs for each Watched
        // and no two share a recorder.
        std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    };
    static Watched watch() {
        Watched w{LocationManager::create()};
        w.manager->setDelegate(w.recorder);
        return w;
    }
    // Writes the text, replacing any earlier file of that name. The stream is a temporary that
    // closes at the end of its statement, so the content is on disk before the path is returned.
    static std::string file(const std::string& name, const std::string& text) {
        const std::string path = std::string(SKYVELA_TEST_TMP_DIR) + "/" + name;
        std::filesystem::create_directories(SKYVELA_TEST_TMP_DIR);
        std::ofstream(path) << text;
        return path;
    }
};

}  // namespace

// Fixes and errors reach the managers updating their location, headings those updating their
// heading, status changes every manager; all of it later, on the main run loop.
TEST_F(Sources, DeliveriesReachTheManagersThatAskForThem) {
    auto source = SimulatedLocationSource::create();
    LocationSource::setCurrent(source);
    // One manager for each kind of interest: locations, headings and none. The idle one shows that
    // merely having a delegate brings neither fixes nor headings.
    Watched locating = watch(), heading = watch(), idle = watch();
    locating.manager->startUpdatingLocation();
    heading.manager->startUpdatingHeading();
    EXPECT_EQ(locating.manager->source(), source);

    // Two fixes sent in one call make one delivery, so the recorder is expected to hold "fix 20"
    // and no "fix 80".
    source->sendLocations({fix(80), fix(20)});
    Heading h;
    h.magneticHeading = 123;
    source->sendHeading(h);
    source->sendError({kLocationErrorDomain, kLocationErrorLocationUnknown, "unknown"});
    EXPECT_TRUE(locating.recorder->events.empty()) << "delivered on the run loop, not at once";
    RunLoop::main().runUntilIdle();

    const std::string unknown = "error " + std::to_string(kLocationErrorLocationUnknown);
    EXPECT_EQ(locating.recorder->events, (std::vector<std::string>{"fix 20", unknown}));
    EXPECT_EQ(locating.manager->location()->horizontalAccuracy, 20) << "the last fix is the manager's location";
    // The error sent above is missing here on purpose: a manager that only follows headings does
    // not hear of location errors.
    EXPECT_EQ(heading.recorder->events, (std::vector<std::string>{"heading 123"}));
    EXPECT_TRUE(idle.recorder->events.empty());
    EXPECT_FALSE(idle.manager->location());

    // A stopped manager hears nothing more; a released one is simply dropped.
    locating.manager->stopUpdatingLocation();
    idle.manager.reset();
    // This fix goes out before the status change, so a look at the last event alone would not
    // reveal it. The check that the manager's location still has accuracy 20, not 5, does.
    source->sendLocations({fix(5)});
    source->setAuthorizationStatus(AuthorizationStatus::Denied);
    RunLoop::main().runUntilIdle();
    const std::string denied = "status " + std::to_string(static_cast<int>(AuthorizationStatus::Denied));
    EXPECT_EQ(locating.recorder->events.back(), denied);
    EXPECT_EQ(heading.recorder->events.back(), denied);
    EXPECT_EQ(locating.manager->location()->horizontalAccuracy, 20);
}

// The user is asked only while nothing is decided; the answer reaches the managers.
TEST_F(Sources, PermissionIsAskedOnceUndecided) {
    auto source = SimulatedLocationSource::create(AuthorizationStatus::NotDetermined);
    LocationSource::setCurrent(source);
    Watched w = watch();
    // With no answer set, a request is counted but leaves the status undecided, like a prompt the
    // user has not yet dealt with.
    source->setAnswerToAuthorizationRequest(std::nullopt);
    w.manager->requestWhenInUseAuthorization();
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::NotDetermined) << "no answer yet";
    source->setAnswerToAuthorizationRequest(AuthorizationStatus::AuthorizedWhenInUse);
    w.manager->requestWhenInUseAuthorization();
    w.manager->requestWhenInUseAuthorization();  // decided: the answer does not change
    // The status was decided two requests ago, so the changed answer must have no effect: the next
    // request leaves AuthorizedWhenInUse in place.
    source->setAnswerToAuthorizationRequest(AuthorizationStatus::Denied);
    w.manager->requestWhenInUseAuthorization();
    RunLoop::main().runUntilIdle();
    // Every request counts, whether unanswered, deciding or already decided: one before the answer
    // was set, two after it and one after it changed.
    EXPECT_EQ(source->authorizationRequestCount(), 4);
    EXPECT_EQ(LocationManager::authorizationStatus(), AuthorizationStatus::AuthorizedWhenInUse);
    // Four requests give a single event, because managers are told of a change of status and not
    // of each request.
    EXPECT_EQ(w.recorder->events,
              (std::vector<std::string>{"status " + std::to_string(static_cast<int>(AuthorizationStatus::AuthorizedWhenInUse))}));
    // This switch is separate from the authorization, which stays granted while the services are
    // off.
    source->setLocationServicesEnabled(false);
    EXPECT_FALSE(LocationManager::locationServicesEnabled());
}

// A fixed place from a JSON file, given to each manager that starts its updates, stamped now.
TEST_F(Sources, FixedPlaceFromAFile) {
    const std::string path =
        file("location.json", R"({"latitude": 41.38, "longitude": 2.17, "altitude": 12, "horizontalAccuracy": 25})");
    auto source = FixedLocationSource::create(path);
    // The place is there as soon as the source is created, before any manager exists. The
    // assertion is fatal because the next lines dereference it.
    ASSERT_TRUE(source->fix());
    EXPECT_EQ(source->fix()->coordinate, (LocationCoordinate2D{41.38, 2.17}));
    EXPECT_EQ(source->fix()->altitude, 12);
    EXPECT_TRUE(source->locationServicesEnabled());
    // A place that could be read counts as permission already given, so nothing has to be
    // requested.
    EXPECT_EQ(source->authorizationStatus(), AuthorizationStatus::AuthorizedWhenInUse);

    LocationSource::setCurrent(source);
    Watched w = watch();
    // Headings are started first to show that they neither produce an event nor bring out the fix
    // early.
    w.manager->startUpdatingHeading();
    RunLoop::main().runUntilIdle();
    EXPECT_TRUE(w.recorder->events.empty()) << "nothing before the location updates start; no compass";
    w.manager->startUpdatingLocation();
    RunLoop::main().runUntilIdle();
    EXPECT_EQ(w.recorder->events, (std::vector<std::string>{"fix 25"}));
    // The file holds no time, so the stamp must come from the clock. Taking the absolute value
    // allows a difference of either sign.
    EXPECT_LT(std::fabs(w.manager->location()->timestamp.timeIntervalSinceDate(Date::now())), 60);

    // Accuracy defaults to 10 m; a negative accuracy, a bad or missing file means no services.
    const struct {
        // Latitude must lie within 90 degrees of zero and longitude within 180, so 95 and 181 are
        // refused. An altitude of 1e400 is too large for a double and spoils the whole place. An
        // accuracy of 0 is kept as given, not replaced by the default of 10.
        const char* text;
        double accuracy;  // < 0: no fix
    } cases[] = {
        {R"({"latitude": -33.9, "longitude": 151.2})", 10},
        {R"({"latitude": 0, "longitude": 0, "horizontalAccuracy": -4})", -1},
        {R"({"latitude": 0, "longitude": 0, "horizontalAccuracy": 0})", 0},
        {R"({"latitude": 1, "longitude": 2, "altitude": 1e400})", -1},
        {"", -1},
        {"[1]", -1},
        {R"({"latitude": 95, "longitude": 0})", -1},
        {R"({"latitude": 10, "longitude": 181})", -1},
        {R"({"latitude": "x", "longitude": 2})", -1},
        {R"({"longitude": 2})", -1},
        {"{\"latitude\": 41.38, ", -1},
    };
    for (const auto& c : cases) {
        // The same file name is overwritten for every case, so each source has to be created after
        // its own text is written.
        auto s = FixedLocationSource::create(file("case.json", c.text));
        EXPECT_EQ(s->locationServicesEnabled(), c.accuracy >= 0) << c.text;
        // The expectation above does not stop the test, so the fix is checked again before it is
        // dereferenced.
        if (c.accuracy >= 0 && s->fix()) {
            EXPECT_EQ(s->fix()->horizontalAccuracy, c.accuracy) << c.text;
        }
    }
    auto missing = FixedLocationSource::create(std::string(SKYVELA_TEST_TMP_DIR) + "/missing.json");
    EXPECT_FALSE(missing->locationServicesEnabled());
    // Without a place the permission stays undecided, unlike the AuthorizedWhenInUse of a source
    // that has one.
    EXPECT_EQ(missing->authorizationStatus(), AuthorizationStatus::NotDetermined);
}

// Only a regular file of a few KB is read, and nothing there holds up the start: a pipe with no
// writer, an endless device, a large file, a folder each say why and leave location services off.
TEST_F(Sources, OnlyASmallRegularFileIsRead) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/location-kinds";
    // Leftovers of an interrupted run have to go first: mkfifo fails if the name already exists.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/folder");
    const std::string fifo = dir + "/fifo.json";
    // Opening a pipe for reading normally blocks until somebody opens it for writing, and nobody
    // does here. A source that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The spaces stand inside the braces, so the text is still valid JSON and its size is the one
    // reason to refuse it. It is 31 bytes over the limit.
    const std::string padded = "{\"latitude\": 1, \"longitude\": 2" + std::string(FixedLocationSource::kMaxFileSize, ' ') + "}";
    // The opening text is 30 characters and the closing brace one, so with 40 fewer spaces the
    // file ends 9 bytes under the limit.
    const std::string fits = "{\"latitude\": 1, \"longitude\": 2" + std::string(FixedLocationSource::kMaxFileSize - 40, ' ') + "}";
    const struct {
        std::string path;
        const char* why;  // null: read
    } cases[] = {
        {fifo, "not a regular file"},
        {"/dev/zero", "not a regular file"},
        {dir + "/folder", "not a regular file"},
        {file("large.json", padded), "larger than 4 KB"},
        {file("fits.json", fits), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto s = FixedLocationSource::create(c.path);
        EXPECT_EQ(s->locationServicesEnabled(), c.why == nullptr);
        if (c.why) {
            ASSERT_TRUE(s->problem());
            // Only part of the message is compared, which leaves its remaining wording free.
            EXPECT_NE(s->problem()->find(c.why), std::string::npos) << *s->problem();
        }
    }
    std::filesystem::remove_all(dir);
}

// Without a source set, the process reads the container's location.json.
TEST_F(Sources, DefaultSourceReadsTheContainerFile) {
    const char* home = std::getenv("SKYVELA_HOME");
    // The test depends on the environment naming a home folder; without it a null pointer would go
    // into std::string below.
    ASSERT_TRUE(home);
    EXPECT_EQ(FixedLocationSource::defaultPath(), std::string(home) + "/location.json");
    std::filesystem::create_directories(home);
    std::ofstream(FixedLocationSource::defaultPath()) << R"({"latitude": 64.1, "longitude": -21.9})";
    LocationSource::setCurrent(nullptr);
    EXPECT_TRUE(LocationManager::locationServicesEnabled());
    std::filesystem::remove(FixedLocationSource::defaultPath());
    // Setting null again asks for the default source anew, so that the answer reflects the file
    // just removed.
    LocationSource::setCurrent(nullptr);
    EXPECT_FALSE(LocationManager::locationServicesEnabled());
}

TEST(LocationSource, CompassOnlyWhereTheSourceHasOne) {
    auto simulated = platform::SimulatedLocationSource::create();
    platform::LocationSource::setCurrent(simulated);
    EXPECT_TRUE(platform::LocationManager::headingAvailable());
    // The manager's answer follows the source at once, with no need to set the source again.
    simulated->setHeadingAvailable(false);
    EXPECT_FALSE(platform::LocationManager::headingAvailable());
    // A place from a file has no compass.
    platform::LocationSource::setCurrent(platform::FixedLocationSource::create("/nonexistent/location.json"));
    // Nothing exists at that path, yet a source is still created; it has no place, and it reports
    // no compass either.
    EXPECT_FALSE(platform::LocationManager::headingAvailable());
}
