// The year tables of the information screens (sun seasons, moon distances), and how the tabs of
// the sun and moon screens lay out on phones turned either way and on tablets.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <typeinfo>

#include "tests/info/InfoTestSupport.h"
#include "tests/support/SafeAreaTexts.h"

#include <cstdlib>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/astro/MoonDistancesYear.h"
#include "core/astro/SunSeasonsYear.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/Formatters.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationArchive.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "info/screen/MoonDistancesViewController.h"
#include "info/screen/MoonInfoViewController.h"
#include "info/screen/SunSeasonsViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TestWindow.h"

using namespace skyvela;
using namespace skyvela::test_support;

namespace {

class YearScreens : public InfoScreenTest {};

}  // namespace

TEST_F(YearScreens, SeasonsShowTheCoreInstantsInTheWorkingZone) {
    // The June solstice of 2026 is published as 08:24 UT: shown in Rome in the 10 o'clock hour,
    // in Tokyo in the 17 o'clock hour, within a minute of the published instant.
    struct Case { const char* zone; int hour; int solsticeHour; };
    for (const Case& c : {Case{"Europe/Rome", 15, 10}, Case{"Asia/Tokyo", 23, 17}}) {
        skyvelaUserDefaults().setObject(platform::PlistValue(std::string(c.zone)), kBodyInfoTimezoneKey);
        Host h = open(SunInfoViewController::create());
        h.selectTab(LocationInfoQuboViewController::kTagExtra);
        auto seasons = h.child<SunSeasonsViewController>();
        ASSERT_TRUE(seasons);
        SunSeasonsYearView* middle = seasons->middleYearView();
        ASSERT_TRUE(middle && middle->seasons());  // this year at once
        EXPECT_FALSE(middle->isLoading());
        middle->setYear(2026, false);
        SunSeasonsYear core(2026);
        core.recalculateDates();
        auto& tv = *middle->tableView();
        struct Row { platform::IndexPath path; std::optional<platform::Date> date; };
        for (const Row& r : {Row{{0, 0}, core.summerSolstice()}, Row{{0, 1}, core.winterSolstice()},
                             Row{{1, 0}, core.vernalEquinox()}, Row{{1, 1}, core.autumnalEquionx()}}) {
            auto cell = std::dynamic_pointer_cast<SVSunSeasonsTableViewCell>(middle->tableViewCellForRowAtIndexPath(tv, r.path));
            ASSERT_TRUE(cell && r.date);
            EXPECT_EQ(cell->timeLabel()->text(), Formatters::sharedInstance().shortTimeFormatter().stringFromDate(*r.date));
            EXPECT_EQ(cell->dateLabel()->text(), Formatters::sharedInstance().shortDateFormatter().stringFromDate(*r.date));
        }
        const platform::Date solstice = *core.summerSolstice();
        const double published = DateEphemeris::dateWithEkDateTime(ephemeris::EkDateTime(2026, 6, 21, 8, 24)).timeIntervalSinceReferenceDate();
        EXPECT_LE(std::fabs(solstice.timeIntervalSinceReferenceDate() - published), 60.0);
        EXPECT_EQ(DateEphemeris::hourValue(solstice), c.solsticeHour) << c.zone;
        // 20 March 2026, 14:46 UT: 15:46 in Rome and 23:46 in Tokyo.
        const auto vernal = *core.vernalEquinox();
        EXPECT_EQ(DateEphemeris::hourValue(vernal), c.hour) << c.zone;
        EXPECT_EQ(DateEphemeris::dayValue(vernal), 20);
        // A tap hands the date over: the information page opens on that day.
        middle->tableViewDidSelectRowAtIndexPath(tv, {1, 0});
        h.w->settle();
        auto page = h.child<SunInfoMainViewController>();
        ASSERT_TRUE(page);
        EXPECT_TRUE(DateEphemeris::isDateSameDayAsDate(page->infoManager()->currentDate(), vernal));
    }
}

TEST_F(YearScreens, SeasonsPageByYearAndComeBackOnAShake) {
    Host h = open(SunInfoViewController::create());
    h.selectTab(LocationInfoQuboViewController::kTagExtra);
    auto seasons = h.child<SunSeasonsViewController>();
    ASSERT_TRUE(seasons);
    const int year = seasons->middlePage()->year();
    seasons->locationInfoQuboTabularDataHeaderViewAdvanceOnePage();
    h.w->settle();
    seasons->locationInfoQuboTabularDataHeaderViewAdvanceOnePage();
    h.w->settle();
    EXPECT_EQ(seasons->middlePage()->year(), year + 2);
    EXPECT_EQ(seasons->headerView()->previousDataLabel()->text(), std::to_string(year + 1));
    EXPECT_EQ(seasons->headerView()->currentDataLabel()->text(), std::to_string(year + 2));
    EXPECT_EQ(seasons->headerView()->nextDataLabel()->text(), std::to_string(year + 3));
    EXPECT_EQ(seasons->pageAt(2)->year(), year + 3);
    drainWorkers();
    EXPECT_TRUE(seasons->pageAt(2)->hasContent());
    EXPECT_TRUE(seasons->pageAt(2)->spinner()->isHidden());
    h.w->shake();
    h.w->settle();
    EXPECT_EQ(seasons->middlePage()->year(), year);
    EXPECT_EQ(seasons->headerView()->currentDataLabel()->text(), std::to_string(year));
}

TEST_F(YearScreens, MoonDistancesAgreeWithTheCoreAndSort) {
    Host h = open(MoonInfoViewController::create());
    h.selectTab(LocationInfoQuboViewController::kTagExtra);
    auto distances = h.child<MoonDistancesViewController>();
    ASSERT_TRUE(distances);
    MoonDistancesYearView* middle = distances->middleYearView();
    middle->setYear(2025, false);
    distances->updateHeaderTitles();
    EXPECT_EQ(distances->headerView()->previousDataLabel()->text(), "2024");
    MoonDistancesYear core({45.07, 7.69}, 2025, CachedCalendar::cachedCalendar());
    core.recalculateDistances();
    EXPECT_EQ(core.perigees().size(), 13u);
    EXPECT_EQ(core.apogees().size(), 13u);
    auto& tv = *middle->tableView();
    EXPECT_EQ(tv.numberOfRowsInSection(1), 13);
    EXPECT_EQ(tv.numberOfRowsInSection(2), 13);
    EXPECT_EQ(tv.numberOfRowsInSection(0), static_cast<int>(core.supermoons().size()));
    for (int i = 0; i < 13; ++i) EXPECT_DOUBLE_EQ((*middle->arrayForSection(1))[i].mjd(), core.perigees()[i].mjd());

    struct Step { int column; bool ascending; };
    for (const Step& s : {Step{1, true}, Step{1, false}, Step{2, true}, Step{0, true}}) {
        h.w->tap(*distances->columnTitles()[s.column]);
        h.w->runFor(0.3);
        EXPECT_EQ(middle->currentColumnSorted(), s.column);
        EXPECT_EQ(middle->ascending(), s.ascending);
        EXPECT_EQ(distances->columnTitles()[s.column]->ordering(),
                  s.ascending ? UITableViewColumnHeader::OrderingAscending : UITableViewColumnHeader::OrderingDescending);
        const auto& perigees = *middle->arrayForSection(1);
        for (size_t i = 1; i < perigees.size(); ++i) {
            const double a = s.column == 1 ? perigees[i - 1].distance() : s.column == 2 ? perigees[i - 1].phase() : perigees[i - 1].mjd();
            const double b = s.column == 1 ? perigees[i].distance() : s.column == 2 ? perigees[i].phase() : perigees[i].mjd();
            if (s.ascending) EXPECT_LE(a, b); else EXPECT_GE(a, b);
        }
    }
    // Equal keys keep the date order.
    std::vector<MoonPhaseDistance> ties{{3, 1, 0.5f, true, 0, 0, 0}, {1, 2, 0.5f, true, 0, 0, 0}, {2, 3, 0.2f, true, 0, 0, 0}};
    MoonDistancesYearView::sortEntries(ties, 2, true);
    EXPECT_EQ(ties[0].mjd(), 2);
    EXPECT_EQ(ties[1].mjd(), 1);
    EXPECT_EQ(ties[2].mjd(), 3);

    // The cell: the core's distance in the user's unit; a tap opens the main page at the instant.
    const MoonPhaseDistance& first = (*middle->arrayForSection(1))[0];
    auto cell = std::dynamic_pointer_cast<SVMoonDistanceTableViewCell>(middle->tableViewCellForRowAtIndexPath(tv, {1, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->distanceLabel()->text(), MoonInfoManager::formatDistance(first.distance()));
    EXPECT_FLOAT_EQ(cell->moonImage()->phaseIllumination, first.phase());
    EXPECT_EQ(cell->moonImage()->waxing, first.waxing());
    middle->tableViewDidSelectRowAtIndexPath(tv, {1, 0});
    h.w->settle();
    auto page = h.child<MoonInfoMainViewController>();
    ASSERT_TRUE(page);
    EXPECT_NEAR(page->infoManager()->currentMjdDate(), first.mjd(), 1.0 / 1440);
}

TEST_F(YearScreens, MoonDistanceInMiles) {
    DistanceUnitsManager::sharedInstance().setCurrentUnits(1);
    const std::string text = MoonInfoManager::formatDistance(357000);
    DistanceUnitsManager::sharedInstance().setCurrentUnits(0);
    EXPECT_EQ(text, "221,830 " + platform::localizedString("unit_abbr_mi", "Common"));
}

TEST_F(YearScreens, RowDatesReadWholeOnEveryShape) {
    // The weekday, date and time of a row each fit their label at full size and never run into
    // each other nor past the row, on a phone and a tablet, upright and on their side; 2026 has
    // the widest dates (the December solstice on "Mo 12/21/26", distances late in the year).
    const platform::DeviceProfile profiles[] = {platform::DeviceProfile::phonePortrait(), platform::DeviceProfile::phoneLandscape(),
                                                platform::DeviceProfile::tabletPortrait(), platform::DeviceProfile::tabletLandscape()};
    for (const bool moon : {false, true}) {
        for (const platform::DeviceProfile& profile : profiles) {
            SCOPED_TRACE(std::string(moon ? "distances " : "seasons ") + profile.name + (profile.landscape ? " landscape" : ""));
            Host h = open(moon ? std::static_pointer_cast<SunInfoViewController>(MoonInfoViewController::create())
                               : SunInfoViewController::create(),
                          profile);
            h.selectTab(LocationInfoQuboViewController::kTagExtra);
            auto pages = h.child<InfoYearPagesViewController>();
            ASSERT_TRUE(pages && pages->middlePage());
            pages->middlePage()->setYear(2026, false);
            auto& table = *pages->middlePage()->tableView();
            // Down to the last rows too: the distances' December dates are the widest.
            std::size_t checked = 0;
            const double bottom = std::max(0.0, table.contentSize().height - table.bounds().size.height);
            for (double y = 0; y < bottom + 300; y += 300) {
                table.setContentOffset({0, std::min(y, bottom)});
                h.w->settle();
                for (const auto& cell : table.visibleCells()) {
                    std::shared_ptr<platform::Label> labels[3];
                    if (auto c = std::dynamic_pointer_cast<SVSunSeasonsTableViewCell>(cell)) {
                        labels[0] = c->weekDayLabel(), labels[1] = c->dateLabel(), labels[2] = c->timeLabel();
                    } else if (auto d = std::dynamic_pointer_cast<SVMoonDistanceTableViewCell>(cell)) {
                        labels[0] = d->weekDayLabel(), labels[1] = d->dateLabel(), labels[2] = d->timeLabel();
                    } else {
                        continue;
                    }
                    cell->layoutIfNeeded();
                    const double rowWidth = cell->contentView()->bounds().size.width;
                    for (const auto& l : labels) {
                        ASSERT_FALSE(l->text().empty());
                        EXPECT_LE(platform::measureText(l->text(), l->font()).width, l->frame().size.width + 0.5) << l->text();
                        EXPECT_LE(l->frame().maxX(), rowWidth) << l->text();
                    }
                    const platform::Rect weekday = labels[0]->frame(), date = labels[1]->frame(), time = labels[2]->frame();
                    EXPECT_LE(weekday.maxX(), date.minX()) << labels[0]->text() << labels[1]->text();
                    if (time.minY() < date.maxY()) {
                        EXPECT_LE(date.maxX(), time.minX()) << labels[1]->text() << " " << labels[2]->text();
                    }
                    ++checked;
                }
            }
            EXPECT_GE(checked, 4u);
        }
    }
}

TEST_F(YearScreens, TabsStayClearOfTheNotchInLandscape) {
    // On a phone on its side the texts of the main, calendar and table tabs of the sun and moon
    // screens lie within the safe area, scrolled to the top and further down.
    struct Case { bool moon; long tab; };
    for (const Case& c : {Case{false, LocationInfoQuboViewController::kTagInfo}, Case{false, LocationInfoQuboViewController::kTagCalendar},
                          Case{false, LocationInfoQuboViewController::kTagExtra}, Case{true, LocationInfoQuboViewController::kTagInfo},
                          Case{true, LocationInfoQuboViewController::kTagCalendar}, Case{true, LocationInfoQuboViewController::kTagExtra}}) {
        SCOPED_TRACE(std::string(c.moon ? "moon " : "sun ") + std::to_string(c.tab));
        Host h = open(c.moon ? std::static_pointer_cast<SunInfoViewController>(MoonInfoViewController::create())
                             : SunInfoViewController::create(),
                      platform::DeviceProfile::phoneLandscape());
        ASSERT_GT(h.w->window().windowSafeAreaInsets().left, 0);
        h.selectTab(c.tab);
        drainWorkers();
        h.w->settle();
        ASSERT_TRUE(h.screen->currentViewController());
        std::size_t texts = 0;
        for (platform::View* v : h.w->findViews([](platform::View& x) { return dynamic_cast<platform::Label*>(&x) != nullptr; })) {
            if (!static_cast<platform::Label*>(v)->text().empty() && h.w->isVisible(*v)) ++texts;
        }
        // The main tab draws its strip's texts; the others show theirs in labels.
        EXPECT_GT(texts, c.tab == LocationInfoQuboViewController::kTagInfo ? 6u : 10u);
        EXPECT_EQ(textsOutsideSafeArea(*h.w), std::vector<std::string>{});
        if (auto page = std::dynamic_pointer_cast<SunInfoMainViewController>(h.screen->currentViewController())) {
            // The strip, the graph and the table (and the moon's position block) are drawn in
            // the column, clear of the notch.
            const platform::Rect safe = h.w->window().bounds().inset(h.w->window().windowSafeAreaInsets());
            std::vector<platform::View*> blocks{page->sunInfoView()->eventPathView().get(), page->sunInfoView()->elevationGraph().get(),
                                                page->sunInfoView()->tableView().get()};
            if (auto* moon = dynamic_cast<MoonInfoView*>(page->sunInfoView())) {
                blocks.push_back(moon->moonPhasesView().get());
                blocks.push_back(moon->numericElevationView().get());
            }
            for (platform::View* v : blocks) {
                const platform::Rect r = v->convertRect(v->bounds(), nullptr);
                EXPECT_GE(r.minX(), safe.minX() - 0.5) << typeid(*v).name();
                EXPECT_LE(r.maxX(), safe.maxX() + 0.5) << typeid(*v).name();
            }
        }
        if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR"))
            h.w->renderToPng(std::string(dir) + (c.moon ? "/moon_" : "/sun_") + std::to_string(c.tab) + "_phone_landscape.png");
        for (platform::ScrollView* scroll : h.w->findAll<platform::ScrollView>()) {
            if (!h.w->isVisible(*scroll) || scroll->contentSize().height <= scroll->bounds().size.height) continue;
            scroll->setContentOffset({scroll->contentOffset().x, scroll->contentOffset().y + 300});
        }
        h.w->settle();
        EXPECT_EQ(textsOutsideSafeArea(*h.w), std::vector<std::string>{}) << "scrolled";
    }
}

TEST_F(YearScreens, MainTabUsesTheWidthOfAPhoneOnItsSide) {
    // On a phone on its side the strip and the graph take the left half and the page's other
    // blocks and the table the right one; upright the blocks stack in one column across the
    // screen; tablets keep their two halves. The blocks never overlap, stay within the safe area
    // (the notch of either side) and above the tab bar once scrolled to. Turning the phone with
    // the page open moves the blocks between the columns.
    struct Case { const char* name; platform::DeviceProfile profile; bool twoColumns; std::optional<bool> turnToLandscape; };
    const Case cases[] = {
        {"phone_landscape", platform::DeviceProfile::phoneLandscape(), true, {}},
        {"compact_landscape", platform::DeviceProfile::compactPhone().rotated(true), true, {}},
        {"plus_landscape", platform::DeviceProfile::plusPhone().rotated(true), true, {}},
        {"phone", platform::DeviceProfile::phonePortrait(), false, {}},
        {"compact", platform::DeviceProfile::compactPhone(), false, {}},
        {"phone_turned_sideways", platform::DeviceProfile::phonePortrait(), true, true},
        {"phone_turned_upright", platform::DeviceProfile::phoneLandscape(), false, false},
        {"tablet_landscape", platform::DeviceProfile::tabletLandscape(), true, {}},
        {"tablet", platform::DeviceProfile::tabletPortrait(), true, {}},
    };
    for (const Case& c : cases) {
        for (const bool moon : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (moon ? " moon" : " sun"));
            Host h = open(moon ? std::static_pointer_cast<SunInfoViewController>(MoonInfoViewController::create())
                               : SunInfoViewController::create(),
                          c.profile);
            drainWorkers();
            h.w->settle();
            if (c.turnToLandscape) {
                h.w->rotate(*c.turnToLandscape);
                h.w->settle();
            }
            auto page = h.child<SunInfoMainViewController>();
            ASSERT_TRUE(page);
            SunInfoView& view = *page->sunInfoView();
            struct Block { const char* name; platform::View* view; bool left; };
            std::vector<Block> blocks{{"strip", view.eventPathView().get(), true},
                                      {"graph", view.elevationGraph().get(), true},
                                      {"table", view.tableView().get(), false}};
            if (auto* m = dynamic_cast<MoonInfoView*>(&view)) {
                blocks.push_back({"phases", m->moonPhasesView().get(), false});
                blocks.push_back({"position", m->numericElevationView().get(), false});
            }
            const platform::Rect window = h.w->window().bounds();
            const platform::Rect safe = window.inset(h.w->window().windowSafeAreaInsets());
            const double middle = window.midX(), tabBarTop = h.screen->tabBar()->convertRect(h.screen->tabBar()->bounds(), nullptr).minY();
            std::vector<platform::Rect> rects;
            for (const Block& b : blocks) {
                SCOPED_TRACE(b.name);
                const platform::Rect r = b.view->convertRect(b.view->bounds(), nullptr);
                rects.push_back(r);
                EXPECT_GT(r.height(), 0);
                EXPECT_GE(r.minX(), safe.minX() - 0.5);
                EXPECT_LE(r.maxX(), safe.maxX() + 0.5);
                if (!c.twoColumns) {
                    EXPECT_NEAR(r.minX(), safe.minX(), 0.5);
                    EXPECT_NEAR(r.maxX(), safe.maxX(), 0.5);
                } else if (b.left) {
                    EXPECT_NEAR(r.minX(), safe.minX(), 0.5);
                    EXPECT_NEAR(r.maxX(), middle, 0.5);
                } else {
                    EXPECT_NEAR(r.minX(), middle, 0.5);
                    EXPECT_NEAR(r.maxX(), safe.maxX(), 0.5);
                }
                // Its scroll column reaches the block's end and shows it above the tab bar (a
                // tablet's columns end one point under it, their last rule hidden there).
                auto* scroll = dynamic_cast<platform::ScrollView*>(b.view->superview());
                ASSERT_TRUE(scroll);
                EXPECT_TRUE(h.w->isVisible(*scroll));
                EXPECT_GE(scroll->contentSize().height, b.view->frame().maxY() - 1);
                EXPECT_LE(scroll->convertRect(scroll->bounds(), nullptr).maxY(), tabBarTop + 1);
            }
            for (std::size_t i = 0; i < rects.size(); ++i) {
                for (std::size_t j = i + 1; j < rects.size(); ++j) {
                    const platform::Rect both = rects[i].intersection(rects[j]);
                    EXPECT_TRUE(both.isNull() || both.width() < 0.5 || both.height() < 0.5) << blocks[i].name << " " << blocks[j].name;
                }
            }
            if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) {
                for (platform::ScrollView* scroll : h.w->findAll<platform::ScrollView>()) {
                    if (h.w->isVisible(*scroll) && scroll->contentSize().height > scroll->bounds().size.height)
                        scroll->setContentOffset({0, scroll->contentSize().height - scroll->bounds().size.height});
                }
                h.w->settle();
                h.w->renderToPng(std::string(dir) + "/main_" + c.name + (moon ? "_moon" : "_sun") + "_scrolled.png");
            }
        }
    }
}

TEST_F(YearScreens, Renders) {
    struct Case { const char* name; platform::DeviceProfile profile; platform::UserInterfaceStyle style; bool moon; };
    const Case cases[] = {
        {"seasons_phone_dark", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Dark, false},
        {"seasons_tablet_light", platform::DeviceProfile::tabletPortrait(), platform::UserInterfaceStyle::Light, false},
        {"distances_phone_light", platform::DeviceProfile::phonePortrait(), platform::UserInterfaceStyle::Light, true},
        {"distances_tablet_landscape_dark", platform::DeviceProfile::tabletLandscape(), platform::UserInterfaceStyle::Dark, true},
    };
    for (const Case& c : cases) {
        Host h = open(c.moon ? std::static_pointer_cast<SunInfoViewController>(MoonInfoViewController::create())
                             : SunInfoViewController::create(),
                      c.profile);
        h.w->window().setOverrideUserInterfaceStyle(c.style);
        h.selectTab(LocationInfoQuboViewController::kTagExtra);
        drainWorkers();
        h.w->settle();
        auto pages = h.child<InfoYearPagesViewController>();
        ASSERT_TRUE(pages && pages->middlePage()->hasContent());
        if (const char* dir = std::getenv("SKYVELA_SCREENSHOT_DIR")) h.w->renderToPng(std::string(dir) + "/" + c.name + ".png");
    }
}
