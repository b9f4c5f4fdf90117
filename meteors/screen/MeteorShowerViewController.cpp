#include "meteors/screen/MeteorShowerViewController.h"

#include "meteors/screen/MeteorCameraView.h"

#include <algorithm>
#include "core/astro/DateEphemeris.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "meteors/screen/MeteorShowerInfoViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ui/DetailViewController.h"
#include "ui/DevicePlatform.h"
#include "ui/PlaceShareSheet.h"
#include "ui/SharerManager.h"

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

std::string formatted(const std::string& key, std::initializer_list<platform::FormatArgument> args) {
    const std::string format = platform::localizedString(key, "Ephemeris");
    return platform::StringFormatter::format(format, args).value_or(format);
}

std::shared_ptr<platform::Label> whiteLabel(double size, platform::Font::Weight weight = platform::Font::Weight::Regular) {
    auto label = platform::Label::create();
    label->setFont(platform::Font::systemFont(size, weight));
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(platform::Color::clearColor());
    return label;
}

}  // namespace

// ---- First row ------------------------------------------------------------------------------

void MeteorShowerInfoTableViewCell::setUp() {
    SVTableViewCell::setUp();
    energyView_ = EnergyBarView::create({0, 0, 11, 38});
    moonView_ = UIMoonPhaseImageView::create({0, 0, 40, 40});
    moonView_->setBackgroundColor(platform::Color::clearColor());
    moonView_->setUserInteractionEnabled(false);
    titleLabel_ = whiteLabel(16);
    valueLabel_ = whiteLabel(16);
    moonPhaseLabel_ = whiteLabel(16);
    for (const auto& l : {titleLabel_, valueLabel_, moonPhaseLabel_}) {
        l->setMinimumScaleFactor(0.8);
        l->setAdjustsFontSizeToFitWidth(true);
    }
    titleLabel_->setText(platform::localizedString("meteor_peak_at_location", "Ephemeris"));
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{energyView_, moonView_, titleLabel_,
                                                                                 valueLabel_, moonPhaseLabel_}) {
        contentView()->addSubview(v);
    }
    setShowDisclosureIndicator(true);
}

void MeteorShowerInfoTableViewCell::UpdateActivityPeriod(const MeteorShowerActivityPeriod& period,
                                                         const MoonPhaseResult& moonPhase, bool isSupermoon,
                                                         const platform::DateFormatter& dateTimeFormatter,
                                                         platform::NumberFormatter& numberFormatter) {
    energyView_->setPowerLevel(static_cast<float>(period.powerEnergy));
    const std::string rate = MeteorShower::stringForMeteorRate(period.rateAtPeak, numberFormatter);
    const bool known = period.realPeakDate.has_value();
    if (known) {
        valueLabel_->setText(formatted("meteor_peaks_no_title", {dateTimeFormatter.stringFromDate(*period.realPeakDate), rate}));
    } else {
        valueLabel_->setText(period.realPeakMjd != 0.0 ? platform::localizedString("meteor_shower_no_activity", "Ephemeris")
                                                       : "--");
    }
    moonView_->setHidden(!known);
    moonPhaseLabel_->setHidden(!known);
    setShowDisclosureIndicator(known);
    setUserInteractionEnabled(known);
    moonView_->setIsSupermoon(isSupermoon);
    moonView_->setPhase(moonPhase.phase());
    moonView_->setPhaseIllumination(moonPhase.phaseIllumination());
    moonView_->setZenithAngle(moonPhase.zenithAngle());
    moonView_->setElevation(moonPhase.moonElevation());
    moonView_->setSunElevation(moonPhase.sunElevation());
    moonView_->redraw();
    moonPhaseLabel_->setText(numberFormatter.stringFromNumber(period.moonPhaseAtPeak * 100.0) + "%");
    setNeedsLayout();
}

void MeteorShowerInfoTableViewCell::layoutSubviews() {
    SVTableViewCell::layoutSubviews();
    const double w = contentView()->bounds().width();
    const double h = contentView()->bounds().height();
    moonPhaseLabel_->setFrame({w - 50 - 17, 0, 50, h});
    moonView_->setFrame({moonPhaseLabel_->frame().minX() - 6 - 40, (h - 40) / 2, 40, 40});
    energyView_->setFrame({17, (bounds().height() - 38) / 2, 11, 38});
    const double x = energyView_->frame().maxX() + 12;
    const double width = moonView_->frame().minX() - 16 - energyView_->frame().maxX();
    titleLabel_->setFrame({x, (h - 42) / 2, width, 20});
    valueLabel_->setFrame({x, (h - 42) / 2 + 22, width, 20});
}

// ---- Header ---------------------------------------------------------------------------------

void MeteorShowerTopView::setUp() {
    platform::View::setUp();
    setClipsToBounds(true);
    backgroundView_ = platform::ImageView::create(platform::Image::named("meteor-shower-info"));
    backgroundView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    imageView_ = platform::ImageView::create();
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    nameLabel_ = whiteLabel(18, platform::Font::Weight::Medium);
    classLabel_ = whiteLabel(15);
    activityLabel_ = whiteLabel(15);
    for (const auto& l : {nameLabel_, classLabel_, activityLabel_}) l->setTextAlignment(platform::TextAlignment::Center);
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{backgroundView_, imageView_, nameLabel_,
                                                                                 classLabel_, activityLabel_}) {
        addSubview(v);
    }
}

void MeteorShowerTopView::layoutSubviews() {
    const double w = bounds().width(), h = bounds().height();
    backgroundView_->setFrame(bounds());
    activityLabel_->setFrame({0, h - 31, w, 17});
    classLabel_->setFrame({0, h - 51, w, 17});
    nameLabel_->setFrame({0, h - 75, w, 22});
    imageView_->setFrame({17, 17, w - 34, nameLabel_->frame().minY() - 34});
    updateImageViewContentMode();
}

void MeteorShowerTopView::updateImageViewContentMode() {
    const auto image = imageView_->image();
    const platform::Rect f = imageView_->frame();
    const bool larger = image && (image->size().width > f.width() || image->size().height > f.height());
    imageView_->setContentMode(larger ? platform::ContentMode::ScaleAspectFit : platform::ContentMode::Center);
}

// ---- Screen ---------------------------------------------------------------------------------

MeteorShowerViewController::MeteorShowerViewController(MeteorShowerPtr shower,
                                                       std::shared_ptr<MeteorShowerManager> manager)
    : shower_(std::move(shower)), manager_(std::move(manager)) {
    if (shower_) setTitle(shower_->translatedName());
    dateFormatter_ = Formatters::dateFormatterWithMediumMonthAndNoYear();
    dateTimeFormatter_ = Formatters::dateTimeFormatterWithMediumMonthAndNoYear();
    numberFormatter_.setMinimumIntegerDigits(1);
}

std::string MeteorShowerViewController::rightAscensionText(double rightAscension) {
    const double h = rightAscension * 57.29577951308232 / 15.0;
    int hours = static_cast<int>(std::trunc(h));
    int minutes = static_cast<int>(std::round((h - hours) * 60.0));
    if (minutes >= 60) {  // 5.999 h is 6h 0m, not 5h 60m
        ++hours;
        minutes -= 60;
    }
    return std::to_string(hours) + "h " + std::to_string(minutes) + "m";
}

std::string MeteorShowerViewController::declinationText(double declination, platform::NumberFormatter& formatter) {
    formatter.setMinimumFractionDigits(1);
    formatter.setMaximumFractionDigits(1);
    const std::string number = formatter.stringFromNumber(declination * 57.29577951308232);
    return (declination > 0 ? "+" : "") + number + "°";
}

std::string MeteorShowerViewController::meteorShowerClass(std::int64_t showerClass) {
    switch (showerClass) {
        case 1: return platform::localizedString("meteor_shower_major", "Ephemeris");
        case 2: return platform::localizedString("meteor_shower_minor", "Ephemeris");
        case 3: return platform::localizedString("meteor_shower_variable", "Ephemeris");
        default: return platform::localizedString("meteor_shower_weak", "Ephemeris");
    }
}

std::pair<std::string, std::string> MeteorShowerViewController::dataRow(int row) {
    const MeteorShower& s = *shower_;
    const auto digits = [&](long minDigits, long maxDigits) {
        numberFormatter_.setMinimumFractionDigits(minDigits);
        numberFormatter_.setMaximumFractionDigits(maxDigits);
    };
    const auto title = [](const char* key) { return platform::localizedString(key, "Ephemeris"); };
    switch (row) {
        case 1: return {title("meteor_shower_imo_iau_code"), s.imoCode + "/" + s.iauCode};
        case 2: {
            const auto date = activityPeriod_ ? MeteorShower::dateForPeakMjd(activityPeriod_->peakMjd) : std::nullopt;
            return {title("meteor_shower_peak"), date ? dateTimeFormatter_.stringFromDate(*date) : "--"};
        }
        case 3: digits(0, 2); return {title("meteor_shower_solar_longitude"), numberFormatter_.stringFromNumber(s.solarLongitudeAtPeak) + "°"};
        case 4: return {title("meteor_shower_radiant_ra"), rightAscensionText(s.rightAscension)};
        case 5: return {title("meteor_shower_radiant_dec"), declinationText(s.declination, numberFormatter_)};
        case 6: digits(0, 0); return {title("meteor_shower_velocity"), numberFormatter_.stringFromNumber(s.speed) + " km/s"};
        case 7: digits(1, 1); return {title("meteor_shower_population_index"), numberFormatter_.stringFromNumber(s.r)};
        case 8: digits(0, 0); return {title("meteor_shower_max_zhr"), numberFormatter_.stringFromNumber(s.maxZHR)};
        case 9: return {title("meteor_shower_constellation"), platform::localizedString(s.constellation, "NightSky")};
        default: return {title("meteor_shower_parent_body"), s.parentBody.empty() ? "--" : s.parentBody};
    }
}

void MeteorShowerViewController::loadView() {
    const platform::Rect app = ScreenSkyvela::appFrame();
    auto root = platform::View::create(app);
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    root->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    headerView_ = MeteorShowerTopView::create({0, 0, app.width(), 192});
    headerView_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    tableView_ = SVTableView::create({0, 192, app.width(), app.height() - 192});
    const auto self = sharedAs<MeteorShowerViewController>();
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    root->addSubview(headerView_);
    root->addSubview(tableView_);
    tabBar_ = SVTabBar::create({0, app.height() - SVTabBar::defaultHeight(), app.width(), SVTabBar::defaultHeight()});
    tabBar_->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(self));
    tabBar_->setItems(tabBarItems());
    tabBar_->setActiveItem(nullptr);
    root->addSubview(tabBar_);
    setView(root);

    if (!shower_ || !manager_) return;
    const platform::Date date = manager_->currentDate();
    activityPeriod_ = shower_->currentActivityPeriodAtDate(date);
    if (!activityPeriod_) activityPeriod_ = shower_->closestActivityPeriodToDate(date);
    if (!activityPeriod_) return;
    manager_->jumpToMjdDate(activityPeriod_->realPeakDate ? activityPeriod_->realPeakMjd : activityPeriod_->peakMjd);
    headerView_->nameLabel()->setText(shower_->translatedName());
    headerView_->classLabel()->setText(meteorShowerClass(shower_->showerClass));
    headerView_->imageView()->setImage(platform::Image::named(shower_->constellation + "_big"));
    headerView_->activityLabel()->setText(formatted("meteor_active_on", {activityPeriod_->toString(dateFormatter_)}));
    tableView_->reloadData();
}

void MeteorShowerViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    const platform::Rect b = view()->bounds();
    const double bar = SVTabBar::defaultHeight();
    headerView_->setFrame({0, 0, b.width(), 192});
    tableView_->setFrame({0, 192, b.width(), std::max(0.0, b.height() - 192 - bar)});
    tabBar_->setFrame({0, b.height() - bar, b.width(), bar});
}

// --- Action bar ----------------------------------------------------------------------------

std::vector<std::shared_ptr<SVTabBarItem>> MeteorShowerViewController::tabBarItems() const {
    std::vector<std::shared_ptr<SVTabBarItem>> items;
    if (InfoCameraViews::shared().isAvailable()) {
        items.push_back(SVTabBarItem::create("tabAR", kTagAR, platform::localizedString("tab_ar", "Common")));
    }
    items.push_back(SVTabBarItem::create("tabAction", kTagAction, platform::localizedString("body_info_action", "Ephemeris")));
    return items;
}

std::optional<platform::Date> MeteorShowerViewController::peakDate() const {
    if (!activityPeriod_) return std::nullopt;
    if (activityPeriod_->realPeakDate) return activityPeriod_->realPeakDate;
    return DateEphemeris::dateFromModifiedJulianDay(activityPeriod_->peakMjd, true);
}

void MeteorShowerViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    if (item.tag() == kTagAR) {
        bar.setActiveItem(nullptr);
        std::weak_ptr<MeteorShowerViewController> weak = sharedAs<MeteorShowerViewController>();
        InfoCameraViews::shared().openAfterEyeHeight(*this, [weak] {
            if (auto s = weak.lock()) s->showAR();
        });
        return;
    }
    showShareAction();
    bar.setActiveItem(nullptr);
}

void MeteorShowerViewController::showAR() {
    if (!meteorCameraView()) return;
    // This shower's radiant path over the night sky, at the manager's place and date.
    if (manager_) manager_->setSelectedMeteorShower(shower_);
    const platform::Date date = manager_ ? manager_->currentDate() : platform::Date::now();
    auto ar = meteorCameraView()(manager_ ? manager_->location() : std::nullopt, date, manager_);
    std::weak_ptr<MeteorShowerViewController> weak = sharedAs<MeteorShowerViewController>();
    InfoCameraViews::present(*this, ar, [weak] {
        if (auto s = weak.lock()) s->dismissViewController(true);
    });
}

void MeteorShowerViewController::showShareAction() {
    auto remembered = tabBar_->activeItem();
    tabBar_->setActiveItem(nullptr);
    screenshot_ = DevicePlatform::screenshot();
    tabBar_->setActiveItem(remembered);
    const std::string title = shower_ ? shower_->translatedName() : "";
    auto self = sharedAs<MeteorShowerViewController>();
    PlaceShare share;
    share.screenshot = screenshot_;
    share.facebookText = title;
    share.twitterText = title;
    share.mail = std::static_pointer_cast<CustomMailActivityDelegate>(self);
    share.planner = std::static_pointer_cast<CustomSendToPlannerActivityDelegate>(self);
    share.eventTitle = title;
    share.eventDate = peakDate();
    if (manager_ && manager_->location()) share.eventCoordinate = manager_->location()->coordinate;
    activityController_ = placeShareSheet(share);
    if (DevicePlatform::hasBigScreen() && remembered) {
        tabBar_->hangPopoverFromItem(*activityController_, *remembered, view());
    }
    std::weak_ptr<MeteorShowerViewController> weak = self;
    activityController_->setCompletionWithItemsHandler(
        [weak](std::optional<std::string>, bool, const std::vector<platform::ActivityItem>&, const std::optional<platform::Error>&) {
            if (auto s = weak.lock()) {
                s->activityController_.reset();
                s->tabBar_->setActiveItem(nullptr);
            }
        });
    presentViewController(activityController_, true);
}

void MeteorShowerViewController::performMailActivity(CustomMailActivity&) {
    SharerManager::sharedInstance().shareByEmailWithSubject(shower_ ? shower_->translatedName() : "", "", screenshot_, this);
    screenshot_.reset();
}

void MeteorShowerViewController::performSendToPlannerActivity(CustomSendToPlannerActivity&) {
    const auto date = peakDate();
    if (!date) return;
    auto& defaults = skyvelaUserDefaults();
    defaults.setObject(platform::PlistValue(*date), "planner_date");
    defaults.synchronize();
    if (shower_) MeteorShowerInfoViewController::writePlannerMeteorLayer(*shower_, DateEphemeris::yearValue(*date));
    DetailViewController::toggleToController(DetailViewController::kPlannerClassName,
                                             platform::localizedString("menu_qubos_planner", "Common"));
}

std::shared_ptr<platform::TableViewCell> MeteorShowerViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    if (path.row == 0) {
        auto cell = std::dynamic_pointer_cast<MeteorShowerInfoTableViewCell>(tv.dequeueReusableCellWithIdentifier("localPeakCellId"));
        if (!cell) cell = MeteorShowerInfoTableViewCell::create("localPeakCellId");
        if (activityPeriod_) {
            numberFormatter_.setMinimumFractionDigits(1);
            numberFormatter_.setMaximumFractionDigits(1);
            MoonPhaseResult moon;
            moon.setZenithAngle(static_cast<float>(activityPeriod_->moonPhaseZenithAngle));
            moon.setPhaseIllumination(static_cast<float>(activityPeriod_->moonPhaseAtPeak));
            moon.setSunElevation(static_cast<float>(activityPeriod_->moonPhaseSunElevation));
            moon.setMoonElevation(static_cast<float>(activityPeriod_->moonPhaseMoonElevation));
            moon.setPhase(static_cast<std::int32_t>(activityPeriod_->moonPhaseType));
            cell->UpdateActivityPeriod(*activityPeriod_, moon, activityPeriod_->isSupermoon, dateTimeFormatter_,
                                       numberFormatter_);
        }
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("cellId"));
    if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Value1, "cellId");
    cell->setUserInteractionEnabled(false);
    if (shower_) {
        const auto [title, value] = dataRow(path.row);
        cell->textLabel()->setText(title);
        cell->detailTextLabel()->setText(value);
    }
    return cell;
}

std::optional<platform::IndexPath> MeteorShowerViewController::tableViewWillSelectRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    if (path.row != 0 || !activityPeriod_ || !activityPeriod_->realPeakDate) return std::nullopt;
    return path;
}

void MeteorShowerViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                  const platform::IndexPath& path) {
    if (path.row != 0 || !activityPeriod_ || !activityPeriod_->realPeakDate) return;
    if (auto d = delegate_.lock()) {
        d->viewControllerDidSelectDate(*this, *activityPeriod_->realPeakDate);
        if (auto* nav = navigationController()) nav->popViewController(true);
    } else {
        tv.deselectRowAtIndexPath(path, true);
    }
}

}  // namespace skyvela
