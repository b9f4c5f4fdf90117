#include "meteors/screen/MeteorShowerInfoViewController.h"

#include "platform/sensors/LocationSource.h"

#include "core/astro/DateEphemeris.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "meteors/screen/MeteorShowerCalendarSectionHeader.h"
#include "meteors/screen/MeteorShowerCalendarViewController.h"
#include "meteors/screen/MeteorShowerTableCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

constexpr double kTopHeight = 166;
constexpr double kActivityHeight = 62;

std::shared_ptr<platform::Label> titleStrip(const std::string& text) {
    auto label = platform::Label::create("   " + text);
    label->setFont(platform::Font::systemFont(14));
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    return label;
}

}  // namespace

std::shared_ptr<MeteorShowerInfoViewController> MeteorShowerInfoViewController::create() {
    auto data = LocationInfoQuboData::create();  // the information screens' place
    if (!data->location()) {
        const auto archive = skyvelaUserDefaults().dataForKey(kUserDefaultsPlannerObserver);
        if (const auto observer = archive ? SVObserver::unarchive(*archive) : nullptr) {
            platform::Location location;
            location.coordinate = observer->coordinate();
            location.horizontalAccuracy = 0;
            data->setLocation(location);
        }
    }
    if (!data->location()) {  // else the device's place, when one is known
        auto fixed = std::dynamic_pointer_cast<platform::FixedLocationSource>(platform::LocationSource::current());
        if (fixed && fixed->fix()) data->setLocation(*fixed->fix());
    }
    return createWithData(data);
}

std::shared_ptr<MeteorShowerInfoViewController> MeteorShowerInfoViewController::createWithData(
    std::shared_ptr<LocationInfoQuboData> data) {
    return platform::makeShared<MeteorShowerInfoViewController>(std::move(data));
}

MeteorShowerInfoViewController::MeteorShowerInfoViewController(std::shared_ptr<LocationInfoQuboData> data)
    : data_(std::move(data)) {}

MeteorShowerInfoViewController::~MeteorShowerInfoViewController() {
    if (manager_) manager_->setDelegate({});
    if (refreshTimer_) refreshTimer_->invalidate();
}

void MeteorShowerInfoViewController::setUp() {
    platform::ViewController::setUp();
    setTitle(platform::localizedString("menu_qubos_meteor_showers", "Common"));
    dateFormatter_ = Formatters::dateFormatterWithMediumMonthAndNoYear();
    dateTimeFormatter_ = Formatters::dateTimeFormatterWithMediumMonthAndNoYear();
    dayFormatter_.setDateStyle(platform::DateFormatter::Style::Full);
    dayFormatter_.setTimeStyle(platform::DateFormatter::Style::Short);
    numberFormatter_.setMinimumIntegerDigits(1);
    numberFormatter_.setMinimumFractionDigits(1);
    numberFormatter_.setMaximumFractionDigits(1);
    if (auto image = platform::Image::named("meteorActive")) {
        activeImage_ = image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    }
    upcomingImage_ = platform::Image::named("meteorUpcoming");
    if (!data_ || !data_->location()) return;
    manager_ = MeteorShowerManager::create(data_, MeteorShowerCache::create(data_->location()));
    manager_->setDelegate(std::static_pointer_cast<MeteorShowerManagerDelegate>(sharedAs<MeteorShowerInfoViewController>()));
    manager_->calculateDayData();
    manager_->calculateMeteorShowerDayData();
    manager_->calculateMeteorShowerRealPeaks();
    manager_->calculateRealTimeData();
}

void MeteorShowerInfoViewController::loadView() {
    auto root = platform::View::create(ScreenSkyvela::appFrame());
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    const auto self = sharedAs<MeteorShowerInfoViewController>();
    std::weak_ptr<MeteorShowerInfoViewController> weak = self;

    topView_ = platform::View::create();
    topView_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    dateLabel_ = platform::Label::create();
    dateLabel_->setFont(platform::Font::boldSystemFont(15));
    dateLabel_->setTextColor(platform::Color::whiteColor());
    dateLabel_->setTextAlignment(platform::TextAlignment::Center);
    dateLabel_->setAdjustsFontSizeToFitWidth(true);
    dateLabel_->setMinimumScaleFactor(0.7);
    placeLabel_ = platform::Label::create();
    placeLabel_->setFont(platform::Font::systemFont(12));
    placeLabel_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
    placeLabel_->setTextAlignment(platform::TextAlignment::Center);
    previousDayButton_ = platform::Button::create(platform::ButtonType::System);
    previousDayButton_->setTitle("‹");
    previousDayButton_->titleLabel()->setFont(platform::Font::systemFont(34));
    previousDayButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock(); s && s->manager_) {
            s->manager_->goBackOneDay();
            s->displayData();
        }
    });
    nextDayButton_ = platform::Button::create(platform::ButtonType::System);
    nextDayButton_->setTitle("›");
    nextDayButton_->titleLabel()->setFont(platform::Font::systemFont(34));
    nextDayButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock(); s && s->manager_) {
            s->manager_->advanceOneDay();
            s->displayData();
        }
    });
    activityView_ = CurrentActivityView::create();
    moonView_ = MeteorShowerMoonPhaseView::create();
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{dateLabel_, placeLabel_, previousDayButton_,
                                                                                 nextDayButton_, activityView_, moonView_}) {
        topView_->addSubview(v);
    }
    root->addSubview(topView_);

    scrollView_ = platform::ScrollView::create();
    root->addSubview(scrollView_);
    majorTitle_ = titleStrip(platform::localizedString("meteor_showers_major_peaks", "Ephemeris"));
    upcomingView_ = MeteorShowersUpcomingMajorShowersView::create();
    upcomingView_->setDelegate(std::static_pointer_cast<MeteorShowersUpcomingMajorShowersViewDelegate>(self));
    table_ = SVTableView::create();
    table_->setBounces(false);
    table_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    graph_ = MeteorShowerElevationGraph::create();
    graph_->setDelegate(std::static_pointer_cast<MeteorShowerElevationGraphDelegate>(self));
    elevationsView_ = MeteorShowerElevationsView::create();
    elevationsView_->setDelegate(std::static_pointer_cast<MeteorShowerElevationsViewDelegate>(self));
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{majorTitle_, upcomingView_, table_,
                                                                                 graph_, elevationsView_}) {
        scrollView_->addSubview(v);
    }
    messageLabel_ = platform::Label::create(platform::localizedString("meteors_no_location", "Ephemeris"));
    messageLabel_->setTextColor(uiColor(ColorConstants::skyvelaLightGrayColor()));
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setTextAlignment(platform::TextAlignment::Center);
    messageLabel_->setHidden(manager_ != nullptr);
    root->addSubview(messageLabel_);
    setView(root);

    if (manager_) {
        upcomingView_->addButtons(manager_->majorShowers());
        navigationItem().setRightBarButtonItem(platform::BarButtonItem::withTitle(
            platform::localizedString("body_info_calendar", "Ephemeris"), platform::BarButtonItemStyle::Plain,
            [weak](platform::BarButtonItem&) {
                if (auto s = weak.lock()) s->showCalendar();
            }));
    }
    topView_->setHidden(!manager_);
    scrollView_->setHidden(!manager_);
    displayData();
}

void MeteorShowerInfoViewController::displayData() {
    if (!manager_ || !table_) return;
    dateLabel_->setText(dayFormatter_.stringFromDate(manager_->currentDate()));
    placeLabel_->setText(manager_->location() ? LocationUtils::latLonStringWithCoordinate(manager_->location()->coordinate)
                                              : "");
    const auto& peak = manager_->maxPeakInfo();
    std::optional<platform::Date> peakDate;
    if (peak.mjd != -4.0) peakDate = DateEphemeris::dateFromModifiedJulianDay(peak.mjd, true);
    activityView_->updatePeakWithDate(peakDate, peak.rate);
    activityView_->setCurrentRate(manager_->currentMeteorRate());
    if (manager_->daysInfo().size() > 2) {
        moonView_->updateMoonPhase(manager_->moonPhase(), manager_->isSupermoon(), manager_->moonlessHours());
    }
    table_->reloadData();
    elevationsView_->updateData(*manager_);
    graph_->updateData(manager_);
    MeteorShowerPtr peakToday;
    for (const auto& s : manager_->majorShowers()) {
        if (manager_->isPeakDay(*s)) {
            peakToday = s;
            break;
        }
    }
    upcomingView_->updateMeteors(manager_->majorShowers(), manager_->currentDate(), dateTimeFormatter_, peakToday);
    layoutContent();
}

void MeteorShowerInfoViewController::showCalendar() {
    if (!manager_) return;
    auto calendar = MeteorShowerCalendarViewController::createWithManager(manager_);
    calendar->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(sharedAs<MeteorShowerInfoViewController>()));
    if (auto* nav = navigationController()) nav->pushViewController(calendar, true);
}

void MeteorShowerInfoViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const platform::Rect b = view()->bounds();
    topView_->setFrame({0, 0, b.width(), kTopHeight});
    const double activityWidth = std::min(300.0, b.width() - 2 * 56);
    previousDayButton_->setFrame({4, 0, 48, kTopHeight});
    nextDayButton_->setFrame({b.width() - 52, 0, 48, kTopHeight});
    dateLabel_->setFrame({56, 8, b.width() - 112, 20});
    placeLabel_->setFrame({56, 30, b.width() - 112, 16});
    activityView_->setFrame({(b.width() - activityWidth) / 2, 50, activityWidth, kActivityHeight});
    moonView_->setFrame({(b.width() - activityWidth) / 2, 50 + kActivityHeight + 8, activityWidth, 39});
    scrollView_->setFrame({0, kTopHeight, b.width(), b.height() - kTopHeight});
    messageLabel_->setFrame({20, 0, b.width() - 40, b.height()});
    layoutContent();
}

void MeteorShowerInfoViewController::layoutContent() {
    if (!scrollView_) return;
    const double w = scrollView_->bounds().width();
    const auto rows = [&](int section) { return static_cast<double>(showersOfSection(section).size()); };
    const double a = rows(0), u = rows(1);
    const double tableHeight = (a >= 1 ? 64 * a + 32 : 0) + (u >= 1 ? 64 * u + 32 : 0);
    majorTitle_->setFrame({0, 0, w, 32});
    upcomingView_->setFrame({0, 32, w, 124});
    table_->setFrame({0, 156, w, tableHeight});
    graph_->setFrame({0, 156 + tableHeight, w, 142});
    const double g = elevationsView_->intrinsicContentSize().height;
    elevationsView_->setFrame({0, 156 + tableHeight + 142, w, g});
    scrollView_->setContentSize({w, 156 + tableHeight + 142 + g});
    elevationsView_->setNeedsDisplay();
}

void MeteorShowerInfoViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (refreshTimer_) refreshTimer_->invalidate();
    std::weak_ptr<MeteorShowerInfoViewController> weak = sharedAs<MeteorShowerInfoViewController>();
    refreshTimer_ = platform::RunLoop::main().scheduleTimer(5.0, true, [weak](platform::Timer&) {
        auto s = weak.lock();
        if (!s || !s->manager_ || !s->manager_->isUpdatingInRealTime()) return;
        s->manager_->jumpToMjdDate(-1);  // a new day or a crossed sunrise refreshes the night
        s->displayData();
    });
}

void MeteorShowerInfoViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    if (refreshTimer_) refreshTimer_->invalidate();
    refreshTimer_.reset();
}

std::vector<MeteorShowerPtr> MeteorShowerInfoViewController::showersOfSection(int section) const {
    if (!manager_) return {};
    return section == 0 ? manager_->activeShowers() : manager_->upcomingShowers();
}

int MeteorShowerInfoViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    return static_cast<int>(showersOfSection(section).size());
}

std::optional<double> MeteorShowerInfoViewController::tableViewHeightForHeaderInSection(platform::TableView&,
                                                                                         int section) {
    return showersOfSection(section).empty() ? 0.0 : 32.0;
}

std::shared_ptr<platform::View> MeteorShowerInfoViewController::tableViewViewForHeaderInSection(platform::TableView&,
                                                                                                 int section) {
    return titleStrip(platform::localizedString(section == 0 ? "meteor_showers_active" : "meteor_showers_upcoming",
                                                "Ephemeris"));
}

std::shared_ptr<platform::TableViewCell> MeteorShowerInfoViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MeteorShowerTableCell>(tv.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = MeteorShowerTableCell::create(0, "Cell");
    const auto list = showersOfSection(path.section);
    const MeteorShowerPtr shower = path.row < static_cast<int>(list.size()) ? list[path.row] : nullptr;
    if (manager_) {
        cell->updateWithMeteorShower(shower, *manager_, dateFormatter_, dateTimeFormatter_, numberFormatter_,
                                     path.section == 0 ? activeImage_ : upcomingImage_);
    }
    return cell;
}

void MeteorShowerInfoViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                      const platform::IndexPath& path) {
    if (auto cell = std::dynamic_pointer_cast<MeteorShowerTableCell>(tv.cellForRowAtIndexPath(path))) {
        if (cell->peakMjd() > 0) didChangeToMjd(cell->peakMjd());
    }
    tv.deselectRowAtIndexPath(path, true);
}

void MeteorShowerInfoViewController::didChangeToMjd(double mjd) {
    if (!manager_) return;
    manager_->jumpToMjdDate(mjd);
    displayData();
}

void MeteorShowerInfoViewController::didSelectMeteorShower(const MeteorShowerPtr& shower) {
    if (!manager_) return;
    manager_->setSelectedMeteorShower(shower);
    displayData();
}

void MeteorShowerInfoViewController::locationInfoQuboBlockTranslateTimeByOffset(double minutes) {
    if (!manager_) return;
    didChangeToMjd(manager_->currentMjdDate() + minutes / 1440.0);
}

void MeteorShowerInfoViewController::viewControllerDidSelectDate(platform::ViewController&, platform::Date date) {
    didChangeToMjd(DateEphemeris::modifiedJulianDay(date));
}

}  // namespace skyvela
