#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TestWindow.h"
#include "tests/support/MailAndCalendarReaders.h"
#include "tests/support/RecordingLauncher.h"
#include "ui/CustomAddToCalendarCoordinate.h"
#include "ui/CustomCopyCoordinate.h"
#include "ui/CustomMailActivity.h"
#include "ui/CustomMapsExportActivity.h"
#include "ui/CustomOpenInSafariActivity.h"
#include "ui/CustomSendToPlannerActivity.h"

using namespace skyvela;

namespace {

using FakeLauncher = testsupport::RecordingLauncher;

struct Sheet {
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    platform::TestWindow window;
    std::shared_ptr<platform::ViewController> screen = platform::ViewController::create();
    std::optional<std::string> finishedType;
    bool completed = false;
    Sheet() {
        platform::ProcessLauncher::setShared(launcher);
        platform::Application::shared().clearOpenedURLs();
        window.show(screen);
    }
    ~Sheet() { platform::ProcessLauncher::setShared(nullptr); }
    void run(const std::shared_ptr<platform::Activity>& activity) {
        auto sheet = platform::ActivityViewController::create({platform::ActivityItem::makeText("x")}, {activity});
        sheet->setCompletionWithItemsHandler([this](auto type, bool done, auto&, auto&) {
            finishedType = type;
            completed = done;
        });
        screen->presentViewController(sheet, false);
        window.settle();
        sheet->chooseActivity(activity);
        window.settle();
    }
};

std::map<std::string, std::vector<std::string>> readIcs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::map<std::string, std::vector<std::string>> out;
    for (auto& [n, v] : testsupport::parseIcs(ss.str())) out[n].push_back(v);
    return out;
}

}  // namespace

TEST(ShareActivities, TypesTitlesAndImages) {
    std::vector<std::shared_ptr<CustomActivity>> all{std::make_shared<CustomMailActivity>(),
                                                     std::make_shared<CustomSendToPlannerActivity>(),
                                                     std::make_shared<CustomMapsExportActivity>(),
                                                     std::make_shared<CustomOpenInSafariActivity>(),
                                                     std::make_shared<CustomCopyCoordinate>(),
                                                     std::make_shared<CustomAddToCalendarCoordinate>()};
    const char* suffixes[] = {"mailActivity", "sendToPlannerActivity", "mapsActivity", "openInSafari", "copyCoordinate",
                              "addToCalendar"};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->activityType(), std::string("org.skyvela.Skyvela.") + suffixes[i]);
        EXPECT_TRUE(all[i]->activityImage()) << suffixes[i];
        EXPECT_TRUE(all[i]->canPerformWithActivityItems({}));
    }
    EXPECT_EQ(all[4]->activityTitle(), "Copy Coordinate");
}

TEST(ShareActivities, DelegatesMapsBrowserAndCopy) {
    Sheet s;
    struct Screen : CustomMailActivityDelegate, CustomSendToPlannerActivityDelegate {
        int mails = 0, planners = 0;
        void performMailActivity(CustomMailActivity&) override { ++mails; }
        void performSendToPlannerActivity(CustomSendToPlannerActivity&) override { ++planners; }
    };
    auto delegate = std::make_shared<Screen>();
    auto mail = std::make_shared<CustomMailActivity>();
    mail->setDelegate(delegate);
    s.run(mail);
    EXPECT_EQ(delegate->mails, 1);
    EXPECT_TRUE(s.completed);
    auto planner = std::make_shared<CustomSendToPlannerActivity>();
    s.run(planner);  // no delegate: only finishes
    EXPECT_EQ(s.finishedType, planner->activityType());

    platform::Locale::setCurrentLocale(platform::Locale("de_DE"));
    auto maps = std::make_shared<CustomMapsExportActivity>();
    maps->setCoordinate({10.5, 20.25});
    s.run(maps);
    ASSERT_EQ(platform::Application::shared().openedURLs().size(), 1u) << "no geo handler: the web map";
    EXPECT_EQ(platform::Application::shared().openedURLs()[0],
              "https://www.openstreetmap.org/?mlat=10.500000&mlon=20.250000#map=15/10.500000/20.250000");
    s.launcher->answers["xdg-mime"] = "maps.desktop";
    maps->setTitle("Pic d'Aneto");
    s.run(maps);
    EXPECT_EQ(s.launcher->spawned.back(),
              (std::vector<std::string>{"xdg-open", "geo:10.500000,20.250000?q=10.500000,20.250000(Pic%20d%27Aneto)"}));

    auto copy = std::make_shared<CustomCopyCoordinate>();
    copy->setCoordinate({46.0207, 7.7491});
    s.run(copy);
    EXPECT_EQ(platform::Pasteboard::general().string(), "46.020700, 7.749100");
    platform::Locale::resetCurrentLocale();

    auto browser = std::make_shared<CustomOpenInSafariActivity>("https://skyvela.example/help");
    s.run(browser);
    EXPECT_EQ(platform::Application::shared().openedURLs().back(), "https://skyvela.example/help");
}

TEST(ShareActivities, CalendarEntryReadsBackAsWritten) {
    Sheet s;
    skyvelaUserDefaults().setObject(std::string("deleted-calendar"), kUserDefaultsCalendarIdentifier);
    platform::Calendar madrid = platform::Calendar::gmtCalendar();
    madrid.setTimeZone(*platform::TimeZone::timeZoneWithName("Europe/Madrid"));
    platform::DateComponents c;
    c.year = 2026, c.month = 7, c.day = 15, c.hour = 21, c.minute = 30, c.second = 0;
    const platform::Date start = *madrid.dateFromComponents(c);

    auto entry = std::make_shared<CustomAddToCalendarCoordinate>();
    const std::string summary = "Milky Way; Teide, Tenerife\nsecond line — Vía Láctea sobre el Teide con la Luna nueva y el núcleo galáctico";
    entry->setTitle(summary);
    entry->setDate(start);
    s.run(entry);
    EXPECT_TRUE(s.completed) << "finished on hand-over";
    ASSERT_FALSE(s.launcher->spawned.empty());
    auto ics = readIcs(s.launcher->spawned.back().back());
    EXPECT_EQ(ics["SUMMARY"], std::vector<std::string>{summary});
    EXPECT_EQ(ics["DTSTART"], std::vector<std::string>{"20260715T193000Z"});
    EXPECT_EQ(ics["DTEND"], std::vector<std::string>{"20260715T203000Z"});
    EXPECT_EQ(ics["TRIGGER"], (std::vector<std::string>{"-P1D", "-PT1H"}));
    EXPECT_TRUE(ics["LOCATION"].empty());
    EXPECT_TRUE(ics["URL"].empty());
    EXPECT_EQ(ics["DESCRIPTION"].front(), platform::localizedString("action_add_to_calendar_notes", "Common"));
    EXPECT_EQ(entry->makeEvent().calendarIdentifier, platform::CalendarService::kDefaultCalendarIdentifier);

    entry->setCoordinate({28.2724, -16.6425});
    entry->setUrl("skyvela://plan?id=1");
    s.run(entry);
    ics = readIcs(s.launcher->spawned.back().back());
    EXPECT_EQ(ics["LOCATION"], std::vector<std::string>{"28.272400, -16.642500"});
    EXPECT_EQ(ics["URL"], std::vector<std::string>{"skyvela://plan?id=1"});
    EXPECT_EQ(ics["DESCRIPTION"].front(), platform::localizedString("action_add_to_calendar_link_notes", "Common") + "\n\n" +
                                              platform::localizedString("action_add_to_calendar_notes", "Common"));
    skyvelaUserDefaults().removeObjectForKey(kUserDefaultsCalendarIdentifier);
}
