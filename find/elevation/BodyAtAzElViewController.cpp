#include "find/elevation/BodyAtAzElViewController.h"

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "core/geo/PinLocation.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "find/FindAnalytics.h"
#include "find/elevation/ElevationInclinometerViewController.h"
#include "find/results/BodyAtAzFindResultViewController.h"
#include "map/render/MapManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"
#include "ui/ViewSkyvela.h"

namespace skyvela {

namespace {
constexpr double kRad = 3.14159265358979323846 / 180.0;
}  // namespace

// ---- View ----------------------------------------------------------------------------------------

std::shared_ptr<BodyAtAzElView> BodyAtAzElView::initWithBody(int body, platform::Rect frame) {
    return platform::makeShared<BodyAtAzElView>(frame, body);
}

void BodyAtAzElView::setUp() {
    BodyAtAzView::setUp();
    elevationContainer_ = platform::View::create();
    dialContainer_ = platform::View::create();
    dialContainer_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    elevationView_ = ElevationView::initWithFrame({}, bodyType_, ElevationView::kDial);
    dialContainer_->addSubview(elevationView_);
    progressView_ = platform::ProgressView::create();
    progressView_->setProgressTintColor(
        uiColor(bodyType_ != 0 ? ColorConstants::moonColorWithAlpha(1) : ColorConstants::sunColorWithAlpha(1)));
    dialContainer_->addSubview(progressView_);
    elevationContainer_->addSubview(dialContainer_);
    currentElevationTab_ = dialContainer_;
    createElevationTabBar();
}

void BodyAtAzElView::createElevationTabBar() {
    elevationTabBar_ = SVTabBar::create();
    std::vector<std::shared_ptr<SVTabBarItem>> items;
    items.push_back(SVTabBarItem::create("tabElevation2D", kElevation2D, eph("ephemeris_find_2d")));
    if (motionAvailable())
        items.push_back(SVTabBarItem::create("tabInclinometer", kElevationInclinometer, eph("ephemeris_find_inclinometer")));
    if (headingAvailable() && motionAvailable())
        items.push_back(SVTabBarItem::create("tabAR", kElevationAR, platform::localizedString("tab_ar", "Common")));
    items.push_back(SVTabBarItem::create("tabNumeric", kElevationNumeric, eph("ephemeris_find_numeric")));
    elevationTabBar_->setItems(items);
    elevationTabBar_->setActiveItem(items.front());
    elevationContainer_->addSubview(elevationTabBar_);
}

void BodyAtAzElView::showAzimuthTab() {
    elevationContainer_->removeFromSuperview();
    if (!azimuthView_->superview()) addSubview(azimuthView_);
    if (!tabBar_->items().empty()) tabBar_->setActiveItem(tabBar_->items().front());
    setNeedsLayout();
}

void BodyAtAzElView::showElevationTab() {
    azimuthView_->removeFromSuperview();
    if (!elevationContainer_->superview()) insertSubviewBelow(elevationContainer_, tableView_.get());
    if (!elevationTabBar_->items().empty()) elevationTabBar_->setActiveItem(elevationTabBar_->items().front());
    setNeedsLayout();
    layoutIfNeeded();
}

void BodyAtAzElView::showElevationTabView(const std::shared_ptr<platform::View>& view) {
    if (!view) return;
    view->setFrame(mapViewContainer_->frame());
    if (view->superview() != elevationContainer_.get()) elevationContainer_->insertSubviewBelow(view, elevationTabBar_.get());
    currentElevationTab_ = view;
}

void BodyAtAzElView::removeCurrentElevationTab() {
    if (currentElevationTab_ && currentElevationTab_ != dialContainer_) currentElevationTab_->removeFromSuperview();
    currentElevationTab_ = dialContainer_;
}

void BodyAtAzElView::layoutSubviews() {
    BodyAtAzView::layoutSubviews();
    const double w = bounds().size.width, h = bounds().size.height;
    const double top = tableView_->frame().maxY();
    elevationContainer_->setFrame({0, top, w, std::max(0.0, h - top)});
    const platform::Rect content = mapViewContainer_->frame();
    dialContainer_->setFrame(content);
    elevationView_->setFrame({0, 0, content.size.width, content.size.height});
    if (currentElevationTab_) currentElevationTab_->setFrame(content);
    elevationTabBar_->setFrame(tabBar_->frame());
    elevationContainer_->bringSubviewToFront(elevationTabBar_.get());
    progressView_->setFrame({17, 17, w - 34, 10});
}

// ---- Screen --------------------------------------------------------------------------------------

std::shared_ptr<BodyAtAzElViewController> BodyAtAzElViewController::create() {
    return platform::makeShared<BodyAtAzElViewController>();
}

BodyAtAzElViewController::BodyAtAzElViewController() {
    numericInputType_ = 1;
    auto& d = skyvelaUserDefaults();
    currentElevation_ = std::clamp(d.floatForKey(kElevationKey), 0.0f, 90.0f);
    elevationError_ = std::clamp(d.floatForKey(kElevationErrorKey), 0.0f, 5.0f);
    if (!std::isfinite(currentElevation_)) currentElevation_ = 0;
    if (!std::isfinite(elevationError_)) elevationError_ = 0;
}

BodyAtAzElViewController::~BodyAtAzElViewController() {
    for (auto& op : operationQueue().operations())
        if (auto band = std::dynamic_pointer_cast<ElevationSectorOperation>(op)) band->setDelegate({});
    operationQueue().cancelAllOperations();
}

BodyAtAzElView* BodyAtAzElViewController::elevationPageView() const {
    return dynamic_cast<BodyAtAzElView*>(bodyAtAzView_.get());
}

std::shared_ptr<BodyAtAzView> BodyAtAzElViewController::makeBodyAtAzView(platform::Rect frame) {
    return BodyAtAzElView::initWithBody(bodyType_, frame);
}

void BodyAtAzElViewController::loadView() {
    BodyAtAzViewController::loadView();
    auto* page = elevationPageView();
    page->elevationView()->setElevation(currentElevation_);
    page->elevationView()->setError(elevationError_);
    page->elevationTabBar()->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(self()));
}

void BodyAtAzElViewController::viewDidLoad() {
    BodyAtAzViewController::viewDidLoad();
    auto* page = elevationPageView();
    page->elevationView()->setDelegate(
        std::static_pointer_cast<ElevationViewDelegate>(sharedAs<BodyAtAzElViewController>()));
    logFindScreenView(bodyType_ != 0 ? "Find moon at azimuth&elevation" : "Find sun at azimuth&elevation");
    recalculatePin2PinDistance();
    recalculateElevationSector();
    page->elevationView()->setApparentHeight(calculateHeightAboveTerrain());
    page->elevationView()->setNeedsDisplay();
    if (azElCell_ && azElCell_->selectedIndex() == 1) page->showElevationTab();
}

void BodyAtAzElViewController::viewDidAppear(bool animated) {
    BodyAtAzViewController::viewDidAppear(animated);
    setCancelOperation(true);
}

void BodyAtAzElViewController::saveUserDefaults() {
    BodyAtAzViewController::saveUserDefaults();
    auto& d = skyvelaUserDefaults();
    d.setFloat(currentElevation_, kElevationKey);
    d.setFloat(elevationError_, kElevationErrorKey);
    d.synchronize();
}

void BodyAtAzElViewController::cancelPendingOperations() {
    BodyAtAzViewController::cancelPendingOperations();
    for (auto& op : operationQueue().operations())
        if (auto band = std::dynamic_pointer_cast<ElevationSectorOperation>(op)) band->setDelegate({});
    operationQueue().cancelAllOperations();
}

void BodyAtAzElViewController::updateBearing() {
    BodyAtAzViewController::updateBearing();
    elevationSector_.reset();
    if (azElCell_ && azElCell_->selectedIndex() == 1) recalculateElevationSector();
}

void BodyAtAzElViewController::updateSecondaryPinData() {
    BodyAtAzViewController::updateSecondaryPinData();
    if (auto* page = elevationPageView()) {
        page->elevationView()->setApparentHeight(calculateHeightAboveTerrain());
        page->elevationView()->setNeedsDisplay();
    }
}

float BodyAtAzElViewController::calculateHeightAboveTerrain() const {
    auto observer = manager_->getObserver();
    auto obstacle = manager_->getObstacle();
    if (observer && obstacle) {
        const double R = heightCalculator_.calculateEarthRadiusForLatitude(observer->coordinate().latitude);
        return static_cast<float>(heightCalculator_.calculateHeightAboveTerrainWithPin2PinDistance(
            pin2pinDistance_, R, currentElevation_, observer->isAltitudeValid() ? observer->totalAltitude() : 0.0,
            obstacle->isAltitudeValid() ? obstacle->totalAltitude() : 0.0, nullptr));
    }
    return static_cast<float>(std::tan(currentElevation_ * kRad) * pin2pinDistance_);
}

void BodyAtAzElViewController::refreshElevationData() {
    if (bodyAtAzView_) bodyAtAzView_->tableView()->reloadData();
    auto* page = elevationPageView();
    if (!page) return;
    page->elevationView()->setApparentHeight(calculateHeightAboveTerrain());
    page->elevationView()->setElevation(currentElevation_);
    page->elevationView()->setError(elevationError_);
    page->elevationView()->setNeedsDisplay();
}

void BodyAtAzElViewController::recalculateElevationSector() {
    auto* page = elevationPageView();
    if (!page) return;
    if (page->progressView()->alpha() < 1) {
        auto bar = page->progressView();
        platform::View::animate(0.4, [bar] { bar->setAlpha(1); });
    }
    elevationSector_.reset();
    page->elevationView()->setVisibilitySector(std::nullopt);
    page->elevationView()->setNeedsDisplay();
    auto op = ElevationSectorOperation::initWithBody(bodyType_, *manager_->getObserver(), startDate_, endDate_,
                                                     static_cast<float>(currentBearing_), bearingError_, visibilitySector_);
    op->setDelegate(std::static_pointer_cast<ElevationSectorDelegate>(sharedAs<BodyAtAzElViewController>()));
    operationQueue().addOperation(op);
}

void BodyAtAzElViewController::elevationSectorOperationDidCompletedStep(ElevationSectorOperation&, float percentage,
                                                                        const SVSector& sector) {
    auto* page = elevationPageView();
    if (!page) return;
    page->progressView()->setProgress(std::min(percentage, 1.0f));
    elevationSector_ = sector;
    page->elevationView()->setVisibilitySector(sector);
    page->elevationView()->setNeedsDisplay();
    if (percentage == 1.0f && page->progressView()->alpha() != 0) {
        auto bar = page->progressView();
        platform::View::animate(0.4, [bar] { bar->setAlpha(0); });
    }
}

void BodyAtAzElViewController::elevationViewDidUpdateToElevation(ElevationView&, float elevation) {
    currentElevation_ = elevation;
    refreshElevationData();
}

std::shared_ptr<SVTableViewSegmentedCell> BodyAtAzElViewController::azElCell() {
    if (!azElCell_) {
        azElCell_ = SVTableViewSegmentedCell::create({eph("ephemeris_azimuth"), eph("ephemeris_find_elevation")}, "segmentedCell");
        azElCell_->setDelegate(std::static_pointer_cast<SVTableViewSegmentedCellDelegate>(self()));
    }
    auto text = [](double v, double e) {
        return pin_text::formatNumber(v, 0, 2) + "°±" + pin_text::formatNumber(e, 0, 2) + "°";
    };
    if (auto* s = azElCell_->segmentCellForIndex(0); s && s->detailTextLabel())
        s->detailTextLabel()->setText(text(shownAzimuth(currentBearing_), bearingError_));
    if (auto* s = azElCell_->segmentCellForIndex(1); s && s->detailTextLabel())
        s->detailTextLabel()->setText(text(currentElevation_, elevationError_));
    return azElCell_;
}

std::shared_ptr<platform::TableViewCell> BodyAtAzElViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    std::shared_ptr<platform::TableViewCell> cell =
        path.row == 0 ? BodyAtAzViewController::tableViewCellForRowAtIndexPath(tv, path) : azElCell();
    cell->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    return cell;
}

void BodyAtAzElViewController::tableViewSegmentedCellDidSelectItem(SVTableViewSegmentedCell&, SVTableViewCell& item) {
    auto* page = elevationPageView();
    if (!page) return;
    if (item.tag() == 0) {
        page->showAzimuthTab();
        if (auto active = page->tabBar()->activeItem()) tabBarDidSelectItem(*page->tabBar(), *active);
        return;
    }
    page->showElevationTab();
    if (elevationSector_) page->elevationView()->setNeedsDisplay();
    else recalculateElevationSector();
    if (auto active = page->elevationTabBar()->activeItem()) tabBarDidSelectItem(*page->elevationTabBar(), *active);
}

void BodyAtAzElViewController::removePreviousElevationOption() {
    if (childInput_) {
        if (childInput_->isViewLoaded()) childInput_->view()->removeFromSuperview();
        childInput_->removeFromParentViewController();
        childInput_.reset();
    }
    if (auto* page = elevationPageView()) page->removeCurrentElevationTab();
    numericInput_.reset();
}

void BodyAtAzElViewController::resetToDefaultElevationView() {
    auto* page = elevationPageView();
    if (!page || page->elevationTabBar()->items().empty()) return;
    auto first = page->elevationTabBar()->items().front();
    if (first->isActive()) return;
    page->elevationTabBar()->setActiveItem(first);
    tabBarDidSelectItem(*page->elevationTabBar(), *first);
}

void BodyAtAzElViewController::showNumericElevationInputView() {
    numericInput_ = AzElInputViewController::initWithInputType(3, bodyType_ == 0);
    numericInput_->setDelegate(std::static_pointer_cast<AzElInputViewControllerDelegate>(self()));
    numericInput_->setValue(currentElevation_);
    numericInput_->setValueError(elevationError_);
    numericInput_->setPin2pinDistance(pin2pinDistance_);
    numericInput_->setObserver(manager_->getObserver());
    numericInput_->setObstacle(manager_->getObstacle());
    addChildViewController(numericInput_);
    childInput_ = numericInput_;
    if (auto* page = elevationPageView()) page->showElevationTabView(numericInput_->view());
    numericInput_->didMoveToParentViewController(this);
}

void BodyAtAzElViewController::showInclinometer() {
    auto inclinometer = ElevationInclinometerViewController::initWithBody(bodyType_);
    inclinometer->setVisibilitySector(elevationSector_);
    inclinometer->setError(elevationError_);
    inclinometer->setPin2pinDistance(pin2pinDistance_);
    inclinometer->setObserver(manager_->getObserver());
    inclinometer->setObstacle(manager_->getObstacle());
    inclinometer->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(self()));
    auto* page = elevationPageView();
    if (DevicePlatform::hasBigScreen() && page) {
        removePreviousElevationOption();
        addChildViewController(inclinometer);
        childInput_ = inclinometer;
        page->showElevationTabView(inclinometer->view());
        inclinometer->layoutViews();
        inclinometer->didMoveToParentViewController(this);
        return;
    }
    presentInNavigation(inclinometer);
    if (page && !page->elevationTabBar()->items().empty())
        page->elevationTabBar()->setActiveItem(page->elevationTabBar()->items().front());
}

void BodyAtAzElViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    auto* page = elevationPageView();
    if (!page || &bar != page->elevationTabBar().get()) {
        if (item.tag() == BodyAtAzView::kTabAR) setCancelOperation(false);
        BodyAtAzViewController::tabBarDidSelectItem(bar, item);
        return;
    }
    numericInputViewControllerDidValueChanged();
    switch (item.tag()) {
        case BodyAtAzElView::kElevation2D:
            removePreviousElevationOption();
            page->showDefaultTabView();
            break;
        case BodyAtAzElView::kElevationInclinometer:
            setCancelOperation(false);
            showInclinometer();
            break;
        case BodyAtAzElView::kElevationAR:
            setCancelOperation(false);
            showARAfterHeightSetUp();
            if (!page->elevationTabBar()->items().front()->isActive()) {
                removePreviousElevationOption();
                resetToDefaultElevationView();
            }
            break;
        default:
            removePreviousElevationOption();
            showNumericElevationInputView();
            if (numericInput_) {
                numericInput_->layoutViews();
                numericInput_->setFirstResponder();
            }
            break;
    }
}

void BodyAtAzElViewController::setTabBarsHidden(bool hidden) {
    BodyAtAzViewController::setTabBarsHidden(hidden);
    if (auto* page = elevationPageView()) page->elevationTabBar()->setHidden(hidden);
}

void BodyAtAzElViewController::numericInputViewControllerDidValueChanged() {
    if (numericInput_ && numericInput_->inputType() == 3) {
        currentElevation_ = numericInput_->value();
        elevationError_ = numericInput_->valueError();
        refreshElevationData();
        return;
    }
    BodyAtAzViewController::numericInputViewControllerDidValueChanged();
}

void BodyAtAzElViewController::azElInputViewControllerDidTouchBackground() {
    if (numericInput_ && numericInput_->inputType() >= 2) {
        resetToDefaultElevationView();
        return;
    }
    BodyAtAzViewController::azElInputViewControllerDidTouchBackground();
}

void BodyAtAzElViewController::viewControllerDidCloseWithDone(platform::ViewController& screen, bool done) {
    if (done) {
        if (auto* inclinometer = dynamic_cast<ElevationInclinometerViewController*>(&screen)) {
            currentElevation_ = inclinometer->elevation();
            refreshElevationData();
            saveUserDefaults();
            if (DevicePlatform::hasBigScreen()) resetToDefaultElevationView();
            return;
        }
        if (auto position = arPositionOf(screen)) {
            if (position->second == kNoPositionValue) return;
            currentElevation_ = std::max(0.0f, static_cast<float>(position->second));
            BodyAtAzViewController::viewControllerDidCloseWithDone(screen, done);
            refreshElevationData();
            if (bodyAtAzView_) bodyAtAzView_->tableView()->reloadData();
            return;
        }
        BodyAtAzViewController::viewControllerDidCloseWithDone(screen, done);
        return;
    }
    if (dynamic_cast<FindResultsViewController*>(&screen)) {
        if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, false);
        cancelPendingOperations();
    }
}

void BodyAtAzElViewController::showAR() { showARAt(currentBearing_, currentElevation_); }

std::shared_ptr<FindResultsViewController> BodyAtAzElViewController::doSearch() {
    setCancelOperation(false);
    if (view()) ViewSkyvela::findAndResignFirstResponder(*view());
    if (auto* page = elevationPageView(); page && page->showsElevationPage()) {
        auto first = page->elevationTabBar()->items().front();
        tabBarDidSelectItem(*page->elevationTabBar(), *first);
        page->elevationTabBar()->setActiveItem(first);
    } else {
        resetToDefaultAzimuthView();
    }
    auto results = BodyAtAzElFindResultViewController::create();
    results->setTitle(eph("ephemeris_find_results"));
    results->setObserver(manager_->getObserver());
    results->setAzimuth(currentBearing_);
    results->setAzimuthError(bearingError_);
    results->setElevation(currentElevation_);
    results->setElevationError(elevationError_);
    results->setStartDate(startDate_);
    results->setEndDate(endDate_);
    results->setBody(bodyType_);
    results->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(self()));
    results->setAzimuthManager(azimuthManager_);
    saveUserDefaults();
    if (auto* nav = navigationController()) nav->pushViewController(results, true);
    return results;
}

}  // namespace skyvela
