#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "ar/ARScreenClasses.h"
#include "ar/HeightARViewController.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/ApertureManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TestWindow.h"
#include "map/MapType.h"
#include "map/screens/MapScreenClasses.h"
#include "map/screens/MapTypeViewController.h"
#include "shell/ApplicationSkyvela.h"
#include "shell/Eclipse.h"
#include "shell/NotBuiltViewController.h"
#include "shell/ScreenClasses.h"
#include "shell/TouchesOverlaySwitch.h"
#include "ui/CommonText.h"
#include "ui/UiScreenClasses.h"
#include "ui/WebViewController.h"
#include "shell/settings/AnalyticsSettingsViewController.h"
#include "shell/settings/ApertureSettingsViewController.h"
#include "shell/settings/CalendarSettingsViewController.h"
#include "shell/settings/CoordSystemViewController.h"
#include "shell/settings/FeedbackController.h"
#include "shell/settings/MailServiceFeedbackComposer.h"
#include "platform/services/MailService.h"
#include "platform/ui/MainClock.h"
#include "shell/settings/MapElevationProviderSettingsViewController.h"
#include "shell/settings/ServicesSettingsViewController.h"
#include "shell/settings/SettingsViewController.h"
#include "shell/settings/UnitsSettingsViewController.h"
#include "ui/SVTableViewCell.h"

using namespace skyvela;
namespace fs = std::filesystem;

namespace {

class RecordingAnalytics : public platform::Analytics {
public:
    void setUserProperty(const std::optional<std::string>& value, const std::string& name) override {
        properties[name] = value.value_or("");
        Analytics::setUserProperty(value, name);
    }
    void logEvent(const std::string& name, const platform::PlistDict& parameters) override {
        auto it = parameters.find("screen_name");
        if (it != parameters.end() && it->second.stringValue()) screens.push_back(*it->second.stringValue());
    }
    std::map<std::string, std::string> properties;
    std::vector<std::string> screens;

protected:
    void send(const std::string&) override {}
};

struct Settings : ::testing::Test {
    void SetUp() override {
        platform::Locale::setCurrentLocale(platform::Locale("en_US"));
        analytics = std::make_shared<RecordingAnalytics>();
        platform::Analytics::setShared(analytics);
        units = DistanceUnitsManager::sharedInstance().currentUnits();
        stops = ApertureManager::sharedInstance().currentApertureStopType();
        registerUiScreenClasses();  // the help pages the settings open
        registerScreenClasses();
        registerMapScreenClasses();  // the map-type list
        registerARScreenClasses();   // the eye-height screen
        FeedbackMailComposer::setShared(nullptr);  // a launched application installs the mail road's
    }
    void TearDown() override {
        DistanceUnitsManager::sharedInstance().setCurrentUnits(units);
        ApertureManager::sharedInstance().setCurrentApertureStopType(stops);
        for (const char* k : {"global_device_height_AR", "global_mapType", "global_show_touches", "global_coordinate_system",
                              "global_elevations_provider", "global_analytics_opt_out", "global_track_analytics",
                              "global_calendar_identifier",
                              FeedbackController::kSupportAddressKey})
            skyvelaUserDefaults().removeObjectForKey(k);
        platform::Analytics::setShared(nullptr);
        platform::Locale::resetCurrentLocale();
        SettingsViewController::setMapTypeNameFunction({});
        FeedbackMailComposer::setShared(nullptr);
    }
    // The settings list in a navigation controller, shown.
    std::shared_ptr<SettingsViewController> show(platform::TestWindow& w) {
        auto s = SettingsViewController::create();
        nav = platform::NavigationController::create(s);
        w.show(nav);
        return s;
    }
    std::string detail(SettingsViewController& s, int row) {
        auto cell = std::dynamic_pointer_cast<SVTableViewCell>(s.tableView()->cellForRowAtIndexPath({0, row}));
        if (!cell) cell = std::dynamic_pointer_cast<SVTableViewCell>(s.tableViewCellForRowAtIndexPath(*s.tableView(), {0, row}));
        return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : "";
    }
    std::shared_ptr<platform::AlertController> presentedAlert() {
        return std::dynamic_pointer_cast<platform::AlertController>(nav ? nav->presentedViewController() : nullptr);
    }
    std::shared_ptr<RecordingAnalytics> analytics;
    std::shared_ptr<platform::NavigationController> nav;
    int units = 0, stops = 0;
};

TEST_F(Settings, EyeHeightInEachUnitSystem) {
    struct Case {
        int units;
        float metres;
        std::string expected;
    } cases[] = {
        {0, 1.2345f, "1.23 " + common("unit_abbr_m")},
        {1, 1.83f, "6'"},
        {1, 1.70f, "5' 7\""},
        {1, 0.25f, "10\""},
        {1, 1.825f, "6'"},  // 5.9875 ft: the 11.85 inches round to a whole foot and carry
        {1, 0.30f, "1'"},
        {1, 0, "0'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.metres);
        DistanceUnitsManager::sharedInstance().setCurrentUnits(c.units);
        skyvelaUserDefaults().setFloat(c.metres, "global_device_height_AR");
        EXPECT_EQ(SettingsViewController::currentHeightARValue(), c.expected);
    }
}

TEST_F(Settings, EclipseFilesAreCountedAndDeleted) {
    const fs::path dir = Eclipse::parentAbsoluteResourceDirectory();
    fs::remove_all(dir);
    const std::string none = SettingsViewController::currentEclipseFiles();
    EXPECT_EQ(none, "0 files");
    fs::create_directories(dir / "solar");
    for (const char* name : {"a.kml", "b.kml", "solar/c.kml"}) std::ofstream(dir / name) << std::string(1500, 'x');
    EXPECT_EQ(SettingsViewController::currentEclipseFiles(), "3 files (5 KB)");

    platform::TestWindow w;
    auto s = show(w);
    s->tableViewDidSelectRowAtIndexPath(*s->tableView(), {0, SettingsViewController::EclipseFilesRow});
    w.settle();
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(detail(*s, SettingsViewController::EclipseFilesRow), "0 files");
    EXPECT_EQ(nav->viewControllers().size(), 1u) << "no screen opens";
}

TEST_F(Settings, FiveTapsOnTheVersionToggleTheTouchVisualizer) {
    platform::TestWindow w;
    auto s = show(w);
    s->tableView()->scrollToRowAtIndexPath({0, SettingsViewController::VersionRow},
                                            platform::TableViewScrollPosition::Bottom, false);
    w.runUntilIdle();
    auto cell = s->tableView()->cellForRowAtIndexPath({0, SettingsViewController::VersionRow});
    ASSERT_TRUE(cell);
    w.tap(*cell, 4);
    w.runFor(1);
    EXPECT_FALSE(skyvelaUserDefaults().boolForKey("global_show_touches"));
    EXPECT_FALSE(presentedAlert());
    w.tap(*cell, 5);
    w.settle();
    EXPECT_TRUE(skyvelaUserDefaults().boolForKey("global_show_touches"));
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Visual touches");
    EXPECT_EQ(alert->message(), "Visual touches enabled. Tap 5 times on the app version to disable it.");
    TouchesOverlaySwitch::stop();
}

TEST_F(Settings, RowsShowTheirValuesAndChoicesComeBack) {
    std::int64_t askedType = -1;
    SettingsViewController::setMapTypeNameFunction([&](std::int64_t t) {
        askedType = t;
        return std::string("Hybrid");
    });
    DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
    platform::TestWindow w;
    auto s = show(w);
    EXPECT_EQ(detail(*s, SettingsViewController::MapTypeRow), "Hybrid");
    EXPECT_EQ(askedType, 9) << "no stored map type reads as type 9";
    EXPECT_EQ(detail(*s, SettingsViewController::VersionRow), ApplicationSkyvela::appVersion());
    EXPECT_EQ(detail(*s, SettingsViewController::CalendarRow), common("settings_default_calendar"));
    EXPECT_EQ(analytics->screens, std::vector<std::string>{"Settings"});

    // Units: the list shows the choice at once; the manager takes it when the list shows again.
    s->tableViewDidSelectRowAtIndexPath(*s->tableView(), {0, SettingsViewController::UnitsRow});
    w.settle();
    auto unitsList = std::dynamic_pointer_cast<UnitsSettingsViewController>(nav->topViewController());
    ASSERT_TRUE(unitsList);
    EXPECT_TRUE(unitsList->delegate());
    unitsList->tableViewDidSelectRowAtIndexPath(*unitsList->tableView(), {0, 1});
    EXPECT_EQ(detail(*s, SettingsViewController::UnitsRow), DistanceUnitsManager::sharedInstance().distanceUnitToString(1));
    w.settle();
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(DistanceUnitsManager::sharedInstance().currentUnits(), 1);

    // The camera picker (the calculators library registers it above the shell; a stand-in here).
    auto cameraPicker = platform::ViewController::create();
    DetailViewController::registerControllerClass("CameraSettingsViewController", [&] { return cameraPicker; });
    s->tableViewDidSelectRowAtIndexPath(*s->tableView(), {0, SettingsViewController::CameraModelRow});
    w.settle();
    EXPECT_EQ(nav->topViewController(), cameraPicker);
    nav->popViewController(false);
    w.settle();

    // The eye height of the camera views.
    s->tableViewDidSelectRowAtIndexPath(*s->tableView(), {0, SettingsViewController::HeightARRow});
    w.settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<HeightARViewController>(nav->topViewController()));
    nav->popViewController(false);
    w.settle();

    s->tableViewDidSelectRowAtIndexPath(*s->tableView(), {0, SettingsViewController::AcknowledgementsRow});
    w.settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<WebViewController>(nav->topViewController())) << "the help page screen";
    nav->popViewController(false);
    w.settle();

    // Returning from the analytics screen shows its new value.
    skyvelaUserDefaults().setBool(true, "global_track_analytics");  // the consent question answered yes
    s->tableView()->reloadData();
    s->tableViewDidSelectRowAtIndexPath(*s->tableView(), {0, SettingsViewController::AnalyticsRow});
    w.settle();
    auto consent = std::dynamic_pointer_cast<AnalyticsSettingsViewController>(nav->topViewController());
    ASSERT_TRUE(consent);
    ASSERT_TRUE(consent->switchView());
    consent->switchView()->setOn(false);
    nav->popViewController(true);
    w.settle();
    EXPECT_EQ(detail(*s, SettingsViewController::AnalyticsRow), common("gai_track_disabled"));
    auto alert = presentedAlert();
    ASSERT_TRUE(alert) << "turning analytics off asks for a restart";
    EXPECT_EQ(alert->title(), common("restart_app"));
    EXPECT_FALSE(platform::Analytics::shared().isAnalyticsCollectionEnabled());
}

TEST_F(Settings, ChoiceListsStoreAndReport) {
    struct Recorder : CheckmarkTableViewControllerDelegate {
        void tableViewDidSelectValue(platform::TableView&, const std::any& v) override { values.push_back(v); }
        std::vector<std::any> values;
    };
    auto recorder = std::make_shared<Recorder>();
    platform::TestWindow w;

    auto aperture = ApertureSettingsViewController::create();
    aperture->setDelegate(recorder);
    aperture->setSelectedStopType(0);
    w.show(platform::NavigationController::create(aperture));
    EXPECT_EQ(aperture->tableView()->cellForRowAtIndexPath({0, 2})->accessoryType(),
              platform::TableViewCellAccessoryType::Checkmark);
    aperture->tableViewDidSelectRowAtIndexPath(*aperture->tableView(), {0, 0});
    ASSERT_EQ(recorder->values.size(), 1u);
    EXPECT_EQ(std::any_cast<int>(recorder->values[0]), 2) << "full stops come first";

    skyvelaUserDefaults().setInteger(1, "global_coordinate_system");
    auto coords = CoordSystemViewController::create(1);
    w.show(platform::NavigationController::create(coords));
    for (int row = 0; row < 3; ++row) {
        auto cell = std::dynamic_pointer_cast<SVTableViewCell>(coords->tableView()->cellForRowAtIndexPath({0, row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->accessoryType() == platform::TableViewCellAccessoryType::Checkmark, row == 1);
        EXPECT_EQ(cell->detailTextLabel()->text(), LocationUtils::latLonStringWithCoordinate({40.0009, 3.8362}, row));
    }

    for (int row : {1, 0}) {
        auto elevation = MapElevationProviderSettingsViewController::create(1 - row);
        elevation->setDelegate(recorder);
        w.show(platform::NavigationController::create(elevation));
        elevation->tableViewDidSelectRowAtIndexPath(*elevation->tableView(), {0, row});
        EXPECT_EQ(skyvelaUserDefaults().integerForKey("global_elevations_provider"), row);
        EXPECT_EQ(analytics->properties["elevation_provider"], row == 1 ? "Google" : "GeoNames");
        EXPECT_EQ(std::any_cast<long>(recorder->values.back()), row);
    }

    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("gone")), "global_calendar_identifier");
    auto calendars = CalendarSettingsViewController::create();
    calendars->setDelegate(recorder);
    calendars->setCalendars({{"Work", "", "w"}, {"Home", "Family", "h"}});
    w.show(platform::NavigationController::create(calendars));
    auto first = std::dynamic_pointer_cast<SVTableViewCell>(calendars->tableView()->cellForRowAtIndexPath({0, 1}));
    EXPECT_EQ(first->textLabel()->text(), "Home") << "sorted by title";
    for (int row = 0; row < 3; ++row)
        EXPECT_NE(calendars->tableView()->cellForRowAtIndexPath({0, row})->accessoryType(),
                  platform::TableViewCellAccessoryType::Checkmark)
            << "a stored calendar that is gone marks nothing";
    EXPECT_EQ(std::dynamic_pointer_cast<SVTableViewCell>(calendars->tableView()->cellForRowAtIndexPath({0, 2}))
                  ->detailTextLabel()->text(), "")
        << "an account without a name";
    calendars->tableViewDidSelectRowAtIndexPath(*calendars->tableView(), {0, 0});
    EXPECT_FALSE(skyvelaUserDefaults().objectForKey("global_calendar_identifier"));
    EXPECT_FALSE(recorder->values.back().has_value());
}

class FakeComposer : public FeedbackMailComposer {
public:
    bool canSendMail() override { return true; }
    void compose(const FeedbackMail& m, platform::ViewController&, Finished f) override {
        mail = m;
        finished = std::move(f);
    }
    FeedbackMail mail;
    Finished finished;
};

TEST_F(Settings, FeedbackMailEndsWithTheDeviceBlock) {
    platform::TestWindow w;
    auto root = platform::NavigationController::create(platform::ViewController::create());
    w.show(root);
    auto feedback = FeedbackController::create();
    feedback->doAction();
    w.settle();
    auto alert = std::dynamic_pointer_cast<platform::AlertController>(root->presentedViewController());
    ASSERT_TRUE(alert) << "no mail program";
    EXPECT_EQ(alert->title(), common("no_mail_title"));
    root->dismissViewController(false);
    w.settle();

    auto composer = std::make_shared<FakeComposer>();
    FeedbackMailComposer::setShared(composer);
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("help@example.org")),
                                    FeedbackController::kSupportAddressKey);
    feedback->doAction();
    EXPECT_EQ(composer->mail.subject, "Skyvela App Feedback");
    EXPECT_EQ(composer->mail.recipients, std::vector<std::string>{"help@example.org"});
    const std::string block = ApplicationSkyvela::environemntInfo();
    ASSERT_GE(composer->mail.htmlBody.size(), block.size());
    EXPECT_EQ(composer->mail.htmlBody.substr(composer->mail.htmlBody.size() - block.size()), block);
    EXPECT_NE(composer->mail.htmlBody.find("<br />____________________________<br />"), std::string::npos);
    composer->finished(FeedbackMailResult::Cancelled);
    w.settle();
    EXPECT_FALSE(root->presentedViewController());
    composer->finished(FeedbackMailResult::Failed);
    w.settle();
    alert = std::dynamic_pointer_cast<platform::AlertController>(root->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), common("error_send_mail_title"));
}

TEST_F(Settings, FeedbackMailLeavesAsADraftToTheSupportAddress) {
    struct RecordingMail : platform::MailService {
        platform::MailMessage sent;
        bool canSendMail() override { return true; }
        platform::MailSendOutcome send(const platform::MailMessage& m) override {
            sent = m;
            return {platform::MailComposeResult::Sent, "/tmp/x.eml", std::nullopt};
        }
    };
    auto mail = std::make_shared<RecordingMail>();
    platform::MailService::setShared(mail);
    skyvelaUserDefaults().setObject(platform::PlistValue(std::string("help@example.org")),
                                    FeedbackController::kSupportAddressKey);
    MailServiceFeedbackComposer composer;
    EXPECT_TRUE(composer.canSendMail());
    auto presenter = platform::ViewController::create();
    std::optional<FeedbackMailResult> result;
    composer.compose(FeedbackController::feedbackMail(), *presenter, [&](FeedbackMailResult r) { result = r; });
    platform::main_clock::runUntilIdle();
    EXPECT_EQ(result, FeedbackMailResult::Sent);
    EXPECT_EQ(mail->sent.to, std::vector<std::string>{"help@example.org"});
    EXPECT_EQ(mail->sent.subject, "Skyvela App Feedback");
    const std::string block = ApplicationSkyvela::environemntInfo();
    ASSERT_GE(mail->sent.htmlBody.size(), block.size());
    EXPECT_EQ(mail->sent.htmlBody.substr(mail->sent.htmlBody.size() - block.size()), block) << "ends with the device block";
    platform::MailService::setShared(nullptr);
}

// As the application registers its screens: the map-type row names the stored type (type 9
// when none is stored), and a type chosen in the list shows in the row when the list closes.
TEST_F(Settings, MapTypeRowNamesTheTypeAndTakesTheChoice) {
    struct Case { std::optional<long> stored; long shown; long chosen; };
    for (const Case& c : {Case{std::nullopt, 9, 1}, Case{3, 3, 7}}) {
        SCOPED_TRACE(c.shown);
        skyvelaUserDefaults().removeObjectForKey("global_mapType");
        if (c.stored) skyvelaUserDefaults().setInteger(*c.stored, "global_mapType");
        platform::TestWindow w;
        auto s = show(w);
        w.settle();
        const std::string shown = MapType::fromRaw(c.shown)->fullName();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(detail(*s, SettingsViewController::MapTypeRow), shown);

        s->tableViewDidSelectRowAtIndexPath(*s->tableView(), {0, SettingsViewController::MapTypeRow});
        w.settle();
        auto list = std::dynamic_pointer_cast<MapTypeViewController>(nav->topViewController());
        ASSERT_TRUE(list);
        std::optional<platform::IndexPath> row;
        for (int section = 0; section < 3 && !row; ++section)
            for (int r = 0; r < list->tableViewNumberOfRowsInSection(*list->tableView(), section); ++r)
                if (MapTypeViewController::typeAt(section, r).rawValue() == c.chosen) row = platform::IndexPath{section, r};
        ASSERT_TRUE(row);
        list->tableViewDidSelectRowAtIndexPath(*list->tableView(), *row);
        w.settle();
        EXPECT_EQ(nav->topViewController(), s);
        EXPECT_EQ(detail(*s, SettingsViewController::MapTypeRow), MapType::fromRaw(c.chosen)->fullName());
        EXPECT_EQ(skyvelaUserDefaults().integerForKey("global_mapType"), c.chosen);
    }
}

// The services' addresses and keys: empty as shipped, each value kept only when the code that uses
// it would take it, an empty one clearing the setting; keys and tokens are shown only as set.
TEST_F(Settings, ServiceRowsKeepOnlyUsableValues) {
    using S = ServicesSettingsViewController;
    ASSERT_TRUE(registerShippedDefaults());
    const auto rowNamed = [](const char* nameKey) -> const S::Row& {
        for (const auto& section : S::sections())
            for (const auto& row : section.rows)
                if (std::string(row.nameKey) == nameKey) return row;
        throw std::runtime_error(nameKey);
    };
    // Every row starts empty, and every row and section has its text; an empty address the
    // look-ups replace with their own names that one as the default.
    const std::map<std::string, std::string> defaults = {
        {"settings_service_geonames_server", "https://secure.geonames.org (default)"},
        {"settings_service_elevation_server", "https://maps.googleapis.com (default)"},
    };
    for (const auto& section : S::sections()) {
        EXPECT_NE(common(section.titleKey), section.titleKey);
        for (const auto& row : section.rows) {
            SCOPED_TRACE(row.nameKey);
            EXPECT_EQ(S::storedValue(row), "");
            const auto shipped = defaults.find(row.nameKey);
            EXPECT_EQ(S::shownValue(row), shipped != defaults.end() ? shipped->second : common("settings_service_not_set"));
            EXPECT_NE(common(row.nameKey), row.nameKey);
            EXPECT_NE(common(row.hintKey), row.hintKey);
        }
    }
    const struct { const char* row; std::string typed; bool kept; std::string stored; } cases[] = {
        {"settings_service_imagery_address", "https://imagery.example/{z}/{x}/{y}.jpg", true, "https://imagery.example/{z}/{x}/{y}.jpg"},
        {"settings_service_imagery_address", "  https://imagery.example/{z}/{x}/{y}.jpg?key={apikey}\n", true, "https://imagery.example/{z}/{x}/{y}.jpg?key={apikey}"},
        {"settings_service_imagery_address", "http://imagery.example/{z}/{x}/{y}.jpg?key={apikey}", false, ""},
        {"settings_service_imagery_address", "https://imagery.example/tiles.jpg", false, ""},
        {"settings_service_imagery_address", "ftp://imagery.example/{z}/{x}/{y}", false, ""},
        {"settings_service_imagery_address", "https://me@imagery.example/{z}/{x}/{y}.jpg", false, ""},
        {"settings_service_imagery_notice", "© Imagery Example", true, "© Imagery Example"},
        {"settings_service_imagery_notice", "two\nlines", false, ""},  // only the ends are trimmed
        {"settings_service_tile_key", "k3y-123", true, "k3y-123"},
        {"settings_service_geonames_server", "https://geonames.example", true, "https://geonames.example"},
        {"settings_service_geonames_server", "http://127.0.0.1:8080", true, "http://127.0.0.1:8080"},
        {"settings_service_geonames_server", "http://geonames.example", false, ""},
        {"settings_service_geonames_server", "https://user:pw@geonames.example", false, ""},
        {"settings_service_geonames_server", "https://geonames.example/?a=1", false, ""},
        {"settings_service_geonames_server", "https://geonames.example/#top", false, ""},
        {"settings_service_geonames_username", "photographer", true, "photographer"},
        {"settings_service_geonames_username", std::string("nul\0byte", 8), false, ""},
        {"settings_service_elevation_server", "https://elevation.example/", true, "https://elevation.example/"},
        {"settings_service_elevation_key", "SECRET", true, "SECRET"},
        {"settings_service_contest_backend", "https://contest.example/api/", true, "https://contest.example/api/"},
        {"settings_service_contest_storage", "http://localhost:8765/", true, "http://localhost:8765/"},
        {"settings_service_contest_backend", "http://contest.example/", false, ""},
        {"settings_service_contest_backend", "not an address", false, ""},
        {"settings_service_contest_backend", "https://evil.example#@contest.example/", false, ""},
        {"settings_service_contest_storage", "https://contest.example/pictures/?sig=1", false, ""},
        {"settings_service_contest_website", "https://contest.example/", true, "https://contest.example/"},
        {"settings_service_contest_website", "http://contest.example/", false, ""},
        {"settings_service_contest_website", "https://contest.example/#legends", false, ""},
        {"settings_service_webcam", "/dev/video2", true, "/dev/video2"},
        {"settings_service_webcam", "/dev/sda", false, ""},
        {"settings_service_webcam", "/dev/video2; rm -rf ~", false, ""},
        {"settings_service_geonames_token", std::string(3000, 'x'), false, ""},
    };
    for (const auto& c : cases) {
        const auto& row = rowNamed(c.row);
        SCOPED_TRACE(std::string(c.row) + " <" + c.typed + ">");
        for (const char* key : row.keys) skyvelaUserDefaults().removeObjectForKey(key);
        const auto why = S::apply(row, c.typed);
        EXPECT_EQ(!why.has_value(), c.kept) << why.value_or("");
        if (why) {
            EXPECT_FALSE(why->empty());
        }
        for (const char* key : row.keys)
            EXPECT_EQ(skyvelaUserDefaults().stringForKey(key).value_or(""), c.stored) << key;
        if (c.kept) {
            EXPECT_EQ(S::shownValue(row), row.secret ? common("settings_service_secret_set") : c.stored);
            // Empty clears it again.
            EXPECT_FALSE(S::apply(row, "  "));
            EXPECT_EQ(S::storedValue(row), "");
            if (const auto shipped = defaults.find(c.row); shipped != defaults.end()) {
                EXPECT_EQ(S::shownValue(row), shipped->second);
            }
        }
    }
    // The aerial imagery address serves every aerial map type: the map type list no longer asks for it.
    ASSERT_FALSE(S::apply(rowNamed("settings_service_imagery_address"), "https://imagery.example/{z}/{x}/{y}.jpg"));
    for (MapType type : {MapType::appleSatellite, MapType::appleHybrid, MapType::googleSatellite, MapType::googleHybrid})
        EXPECT_FALSE(MapTypeViewController::missingSourceMessage(type)) << type.rawValue();
    ASSERT_FALSE(S::apply(rowNamed("settings_service_imagery_address"), ""));
}

// The messages that send a person to a setting name its row as the screens show it, never a key,
// and the row is reachable: the settings list opens the services screen, and so does its name.
TEST_F(Settings, MessagesNameTheServiceRows) {
    using S = ServicesSettingsViewController;
    const struct { const char* message; std::vector<const char*> rows; } cases[] = {
        {"map_type_needs_imagery_message", {"settings_service_imagery_address", "settings_service_imagery_notice"}},
        {"map_type_needs_key_message", {"settings_service_tile_key"}},
        {"awards_not_set_up_message", {"settings_service_contest_backend", "settings_service_contest_storage"}},
    };
    for (const auto& c : cases) {
        const std::string text = common(c.message);
        SCOPED_TRACE(text);
        EXPECT_NE(text.find(common("settings_services")), std::string::npos);
        for (const char* row : c.rows) EXPECT_NE(text.find(common(row)), std::string::npos) << row;
        for (const char* key : {"map_tiles_", "awards_", "_url", "apikey"}) EXPECT_EQ(text.find(key), std::string::npos) << key;
    }
    EXPECT_EQ(S::rowPath("settings_service_tile_key"),
              common("menu_academy_settings") + " › " + common("settings_services") + " › " + common("settings_service_tile_key"));

    platform::TestWindow w;
    auto s = show(w);
    w.settle();
    s->tableViewDidSelectRowAtIndexPath(*s->tableView(), {0, SettingsViewController::ServicesRow});
    w.settle();
    auto services = std::dynamic_pointer_cast<S>(nav->topViewController());
    ASSERT_TRUE(services);
    EXPECT_EQ(services->title(), common("settings_services"));
    EXPECT_TRUE(std::dynamic_pointer_cast<S>(DetailViewController::controllerWithClassName(S::kClassName)));

    // A tap asks for the value; a refused one says why and keeps the old value.
    services->editRow({2, 0});  // the contest's service address
    w.settle();
    auto ask = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
    ASSERT_TRUE(ask);
    ASSERT_EQ(ask->textFields().size(), 1u);
    ask->textFields()[0]->setText("http://contest.example/");
    ask->selectAction(ask->preferredAction());
    w.settle();
    auto refused = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->message().value_or(""), common("settings_service_bad_address"));
    EXPECT_EQ(skyvelaUserDefaults().stringForKey("awards_backend_url").value_or(""), "");
    nav->dismissViewController(false);
    w.settle();
    services->editRow({2, 0});
    w.settle();
    ask = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
    ASSERT_TRUE(ask);
    ask->textFields()[0]->setText("https://contest.example/");
    ask->selectAction(ask->preferredAction());
    w.settle();
    EXPECT_FALSE(nav->presentedViewController());
    EXPECT_EQ(skyvelaUserDefaults().stringForKey("awards_backend_url").value_or(""), "https://contest.example/");
    skyvelaUserDefaults().removeObjectForKey("awards_backend_url");
    // Secrets are asked for hidden.
    services->editRow({0, 2});
    w.settle();
    ask = std::dynamic_pointer_cast<platform::AlertController>(nav->presentedViewController());
    ASSERT_TRUE(ask);
    EXPECT_TRUE(ask->textFields()[0]->isSecureTextEntry());
}

TEST_F(Settings, AcknowledgementsListEveryLibrary) {
    std::ifstream in(std::string(SKYVELA_RESOURCE_DIR) + "/Help/en/acknowledgements.html");
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(all.empty());
    for (const char* lib : {"GeographicLib", "SQLite", "ICU", "Cairo", "Pango", "SDL", "libcurl", "pugixml", "minizip",
                            "litehtml", "Natural Earth", "OpenStreetMap", "openMVG", "AliceVision", "lensfun"})
        EXPECT_NE(all.find(lib), std::string::npos) << lib;
}

// The settings screens, for a person to look at ($SKYVELA_PNG_DIR keeps them).
TEST_F(Settings, RendersTheScreens) {
    const char* keep = std::getenv("SKYVELA_PNG_DIR");
    const fs::path dir = keep && *keep ? fs::path(keep) : fs::path(SKYVELA_TEST_TMP_DIR) / "settings";
    fs::create_directories(dir);
    const std::pair<const char*, platform::DeviceProfile> profiles[] = {
        {"phone", platform::DeviceProfile::phonePortrait()}, {"tablet", platform::DeviceProfile::tabletPortrait()}};
    for (const auto& [name, profile] : profiles) {
        for (bool dark : {false, true}) {
            const std::string suffix = std::string(name) + (dark ? "-dark" : "-light") + ".png";
            std::vector<std::pair<std::string, std::shared_ptr<platform::ViewController>>> screens = {
                {"settings", SettingsViewController::create()},
                {"coords", CoordSystemViewController::create(1)},
                {"analytics", AnalyticsSettingsViewController::create()},
                {"services", ServicesSettingsViewController::create()},
                {"acknowledgements", WebViewController::initWithResourceName("acknowledgements")},
            };
            for (auto& [screenName, screen] : screens) {
                platform::TestWindow w(profile);
                w.window().setOverrideUserInterfaceStyle(dark ? platform::UserInterfaceStyle::Dark
                                                              : platform::UserInterfaceStyle::Light);
                w.show(platform::NavigationController::create(screen));
                w.runFor(0.5);
                EXPECT_TRUE(w.renderToPng((dir / (screenName + "-" + suffix)).string()));
            }
        }
    }
}

}  // namespace

// Nothing is shared before the consent question is answered: the settings say off, the switch
// stands off, and leaving it so answers nothing; turning it on answers yes.
TEST_F(Settings, UsageStatisticsAreOffUntilTheConsentQuestionIsAnswered) {
    struct Case {
        const char* what;
        std::optional<bool> answeredYes;  // none: not answered
        bool shownOn;
    } cases[] = {{"not answered", std::nullopt, false}, {"answered yes", true, true}, {"answered no", false, false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        auto& d = skyvelaUserDefaults();
        d.setBool(k.answeredYes.has_value(), "global_track_analytics");
        d.setBool(k.answeredYes.has_value() && !*k.answeredYes, "global_analytics_opt_out");
        platform::TestWindow w;
        auto s = show(w);
        w.settle();
        EXPECT_EQ(detail(*s, SettingsViewController::AnalyticsRow), common(k.shownOn ? "gai_track_enabled" : "gai_track_disabled"));
        s->tableViewDidSelectRowAtIndexPath(*s->tableView(), {0, SettingsViewController::AnalyticsRow});
        w.settle();
        auto screen = std::dynamic_pointer_cast<AnalyticsSettingsViewController>(nav->topViewController());
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->switchView());
        EXPECT_EQ(screen->switchView()->isOn(), k.shownOn);
        nav->popViewController(false);
        w.settle();
        EXPECT_EQ(d.boolForKey("global_track_analytics"), k.answeredYes.has_value()) << "leaving it as it was answers nothing";
    }
    auto& d = skyvelaUserDefaults();
    d.setBool(false, "global_track_analytics");
    platform::TestWindow w;
    auto s = show(w);
    s->tableViewDidSelectRowAtIndexPath(*s->tableView(), {0, SettingsViewController::AnalyticsRow});
    w.settle();
    auto screen = std::dynamic_pointer_cast<AnalyticsSettingsViewController>(nav->topViewController());
    ASSERT_TRUE(screen);
    screen->switchView()->setOn(true);
    nav->popViewController(false);
    w.settle();
    EXPECT_TRUE(d.boolForKey("global_track_analytics"));
    EXPECT_FALSE(d.boolForKey("global_analytics_opt_out"));
    EXPECT_EQ(detail(*s, SettingsViewController::AnalyticsRow), common("gai_track_enabled"));
}
