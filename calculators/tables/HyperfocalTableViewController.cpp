#include "calculators/tables/HyperfocalTableViewController.h"

#include "ar/DofARViewController.h"

#include <algorithm>

#include "calculators/frame/CalculatorSettings.h"
#include "calculators/frame/CalculationShare.h"
#include "calculators/tables/DofTableVisualViewController.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/CalculatorScreens.h"
#include "photo/ApertureManager.h"
#include "photo/FocalLength.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/SVPopoverBackgroundView.h"
#include "ui/ScreenSkyvela.h"
#include "ui/TopBandButton.h"
#include "ui/UIColor.h"

namespace skyvela {

// ---- Title strip ----------------------------------------------------------------------------

void TableTitleView::setUp() {
    platform::View::setUp();
    setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    titleLabel_ = platform::Label::create();
    titleLabel_->setTextColor(uiColor(ColorConstants::skyvelaBlue()));
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    titleLabel_->setFont(platform::Font::systemFont(17));
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setMinimumScaleFactor(12.0 / 17.0);
    addSubview(titleLabel_);
}

void TableTitleView::layoutSubviews() {
    platform::View::layoutSubviews();
    titleLabel_->setFrame({17, 0, bounds().width() - 34, bounds().height()});
}

void TableTitleView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    ctx.setFillColor(uiColor(ColorConstants::panelColor()));
    ctx.fillRect({0, bounds().height() - 1, bounds().width(), 1});
}

// ---- Content view ----------------------------------------------------------------------------

void HyperfocalTableView::setUp() {
    platform::View::setUp();
    using platform::AutoresizingMask;
    const double h = TopConfigButton::defaultHeight();
    const double W = bounds().width();
    cameraButton_ = TopConfigButton::create({0, 0, W, h});
    cameraButton_->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    addSubview(cameraButton_);
    tableTitle_ = TableTitleView::create({0, h, W, h});
    tableTitle_->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
    const bool imperial = DistanceUnitsManager::sharedInstance().currentUnits() == 1;
    tableTitle_->titleLabel()->setText(platform::localizedString("dof_hyperfocal_distance", "Calculators") + " (" +
                                       platform::localizedString(imperial ? "unit_abbr_ft" : "unit_abbr_m", "Common") + ")");
    addSubview(tableTitle_);
    const double top = tableTitle_->frame().maxY();
    gridView_ = KTGridView::create({0, top, W, std::max(0.0, bounds().height() - top - SVTabBar::defaultHeight())});
    gridView_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    gridView_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    gridView_->cellHeight = h;
    gridView_->headerHeight = h;
    addSubview(gridView_);
    addTabBar();
}

void HyperfocalTableView::addTabBar() {
    const double h = SVTabBar::defaultHeight();
    tabBar_ = SVTabBar::create({0, bounds().height() - h, bounds().width(), h});
    tabBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleTopMargin);
    std::vector<std::shared_ptr<SVTabBarItem>> items{
        SVTabBarItem::create("tabVisual", TabVisual, platform::localizedString("tab_visual", "Calculators"))};
    if (ARViewController::isAvailableOnDevice())
        items.push_back(SVTabBarItem::create("tabAR", TabAR, platform::localizedString("tab_ar", "Common")));
    items.push_back(SVTabBarItem::create("tabAction", TabShare, platform::localizedString("tab_share", "Common")));
    tabBar_->setItems(std::move(items));
    addSubview(tabBar_);
}

void HyperfocalTableView::placeCameraButton(platform::Rect band) { placeTopBandButton(*cameraButton_, cameraBackdrop_, band); }

void HyperfocalTableView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double W = bounds().width(), H = bounds().height(), barH = SVTabBar::defaultHeight();
    placeCameraButton({0, 0, W, TopConfigButton::defaultHeight()});
    tabBar_->setFrame({0, H - barH, W, barH});
    const double top = tableTitle_ ? tableTitle_->frame().maxY() : cameraButton_->frame().maxY();
    gridView_->setFrame({0, top, W, std::max(0.0, H - top - barH)});
}

// ---- Controller ------------------------------------------------------------------------------

double HyperfocalTableViewController::cellWidth() { return DevicePlatform::hasBigScreen() ? 126 : 78; }

std::shared_ptr<HyperfocalTableView> HyperfocalTableViewController::createTableView() {
    return HyperfocalTableView::create(view()->bounds());
}

void HyperfocalTableViewController::loadView() {
    const platform::Rect app = ScreenSkyvela::appFrame();
    const double barHeight = navigationController() ? platform::NavigationBar::kHeight : 0;
    auto root = platform::View::create({0, 0, app.width(), app.height() - barHeight});
    root->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    setView(root);
    tableView_ = createTableView();
    tableView_->setFrame(root->bounds());
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    root->addSubview(tableView_);
    auto self = std::dynamic_pointer_cast<HyperfocalTableViewController>(shared_from_this());
    tableView_->gridView()->setDataSource(std::static_pointer_cast<KTGridViewDataSource>(self));
    tableView_->gridView()->setDelegate(std::static_pointer_cast<KTGridViewDelegate>(self));
    tableView_->tabBar()->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(self));
    std::weak_ptr<HyperfocalTableViewController> weak = self;
    tableView_->cameraButton()->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->doCameraChange();
    });
}

void HyperfocalTableViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("Hyperfocal table"))}});
}

void HyperfocalTableViewController::buildApertureStops() {
    if (camera_ && camera_->fixedAperture() != 0)
        apertureStops_ = {ApertureManager::sharedInstance().apertureForStop(camera_->fixedAperture())};
    else
        apertureStops_ = ApertureManager::sharedInstance().stops();
}

void HyperfocalTableViewController::createModels() {
    if (!dofModel_) dofModel_ = std::make_shared<Dof>();
    dofModel_->setTeleconverter1(1);
    dofModel_->setTeleconverter2(1);
    buildApertureStops();
    if (camera_ && camera_->fixedFocalLength() != 0) focalLengths_ = {camera_->fixedFocalLength() / 1000.0f};
    else focalLengths_ = FocalLength::standardFocalLengths();
}

void HyperfocalTableViewController::updateCameraValues() {
    tableView_->cameraButton()->setValueText(camera_ ? camera_->modelString()
                                                     : platform::localizedString("calculator_no_camera", "Calculators"));
    dofModel_->setCircleOfConfusion(camera_ ? camera_->coc() : 0);
    tableView_->gridView()->reloadData();
}

// Whether the camera changed in a way that changes the table: another camera, or the same one
// edited (sensor, circle of confusion, fixed lens), or another stop scale.
static bool sameTable(const std::optional<AbstractCamera>& a, const std::optional<AbstractCamera>& b,
                      const std::vector<Aperture>& stops) {
    if (!a || !b) return !a && !b;
    if (!(a->cameraId() == b->cameraId())) return false;
    if (a->coc() != b->coc() || a->fixedFocalLength() != b->fixedFocalLength() || a->fixedAperture() != b->fixedAperture())
        return false;
    if (a->sensorSize().width() != b->sensorSize().width() || a->sensorSize().height() != b->sensorSize().height())
        return false;
    if (a->fixedAperture() != 0) return true;
    const auto& current = ApertureManager::sharedInstance().stops();
    if (current.size() != stops.size()) return false;
    for (std::size_t i = 0; i < current.size(); ++i)
        if (current[i].fstop() != stops[i].fstop() || current[i].value() != stops[i].value()) return false;
    return true;
}

void HyperfocalTableViewController::viewWillAppear(bool animated) {
    DetailViewController::viewWillAppear(animated);
    auto current = CalculatorSettings::currentCamera(managedObjectContexts());
    const bool rebuild = !dofModel_ || !sameTable(camera_, current, apertureStops_);
    if (rebuild) {
        camera_ = current;
        createModels();
        loadDefaults();
        updateCameraValues();
        if (auto* section = tableView_->gridView()->section(1))
            tableView_->gridView()->scrollFromSection(*section, gridViewStartOffset_.x, gridViewStartOffset_.y);
    }
    clearActiveItem();
}

void HyperfocalTableViewController::viewWillDisappear(bool animated) {
    saveDefaults();
    DetailViewController::viewWillDisappear(animated);
}

void HyperfocalTableViewController::loadDefaultsWithPrefix(const std::string& prefix) {
    auto& d = skyvelaUserDefaults();
    const double cols = static_cast<double>(apertureStops_.size());
    const double rows = static_cast<double>(numberOfRows());
    const double rowHeight = tableView_->gridView()->cellHeight;
    const double maxX = std::max(0.0, cellWidth() * (cols - 1)), maxY = std::max(0.0, rowHeight * (rows - 1));
    const double x = CalculatorSettings::floatForKey(prefix + "_offsetX", 0);
    const double y = CalculatorSettings::floatForKey(prefix + "_offsetY", 0);
    gridViewStartOffset_ = {std::clamp(x, 0.0, maxX), std::clamp(y, 0.0, maxY)};
    if (d.objectForKey(prefix + "_selectedRow") && rows > 0 && cols > 0) {
        const long row = std::clamp<long>(d.integerForKey(prefix + "_selectedRow"), 0, static_cast<long>(rows) - 1);
        const long col = std::clamp<long>(d.integerForKey(prefix + "_selectedCol"), 0, static_cast<long>(cols) - 1);
        tableView_->gridView()->selectCellAtIndexPath(
            KTGridIndexPath::make(static_cast<unsigned long>(col), static_cast<unsigned long>(row), 1), false);
    }
}

void HyperfocalTableViewController::saveDefaultsWithPrefix(const std::string& prefix) {
    if (!tableView_) return;
    auto& d = skyvelaUserDefaults();
    if (auto* section = tableView_->gridView()->section(1)) {
        const platform::Point o = section->gridView()->contentOffset();
        CalculatorSettings::setFloat(static_cast<float>(o.x), prefix + "_offsetX");
        CalculatorSettings::setFloat(static_cast<float>(o.y), prefix + "_offsetY");
    }
    if (auto sel = tableView_->gridView()->selectedCellIndexPath()) {
        d.setInteger(static_cast<long>(sel->row), prefix + "_selectedRow");
        d.setInteger(static_cast<long>(sel->col), prefix + "_selectedCol");
    }
    d.synchronize();
}

void HyperfocalTableViewController::loadDefaults() { loadDefaultsWithPrefix("hyperfocalTable"); }
void HyperfocalTableViewController::saveDefaults() { saveDefaultsWithPrefix("hyperfocalTable"); }

void HyperfocalTableViewController::doCameraChange() {
    auto screen = calculatorScreenWithClassName("CameraSettingsViewController", "");
    if (auto detail = std::dynamic_pointer_cast<DetailViewController>(screen)) detail->setManagedObjectContexts(managedObjectContexts());
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
}

// ---- Grid ------------------------------------------------------------------------------------

double HyperfocalTableViewController::widthForSection(unsigned long section) {
    if (section == 0) return cellWidth();
    return std::max(0.0, tableView_->gridView()->bounds().width() - cellWidth());
}

unsigned long HyperfocalTableViewController::gridViewNumberOfColsInSection(KTGridView&, unsigned long section) {
    return section == 0 ? 1 : apertureStops_.size();
}

// A cell of the grid's rows (labels and values), reused or made centred on a clear ground; the
// caller styles it.
static std::shared_ptr<KTGridViewLabelCell> reusedGridCell(KTGridView& grid) {
    auto cell = std::dynamic_pointer_cast<KTGridViewLabelCell>(grid.dequeueReusableCellWithIdentifier("gridViewCellId"));
    if (!cell) {
        cell = KTGridViewLabelCell::create("gridViewCellId");
        cell->textLabel()->setTextAlignment(platform::TextAlignment::Center);
        cell->setNormalBackgroundColor(platform::Color::clearColor());
        cell->setSelectedBackgroundColor(platform::Color::clearColor());
    }
    return cell;
}

std::shared_ptr<KTGridViewLabelCell> HyperfocalTableViewController::rowLabelCell(KTGridView& grid, const KTGridIndexPath& path) {
    auto cell = reusedGridCell(grid);
    cell->drawLeftLine = path.col == 0;
    cell->drawTopLine = false;
    cell->textLabel()->setFont(platform::Font::boldSystemFont(15));
    cell->textLabel()->setNumberOfLines(1);
    cell->setIsHeader(true);
    cell->setNormalBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    cell->setTextColor(platform::Color::whiteColor());
    cell->setLineColor(uiColor(ColorConstants::panelColor()));
    cell->drawRightLine = true;
    return cell;
}

std::shared_ptr<KTGridViewLabelCell> HyperfocalTableViewController::valueCell(KTGridView& grid, const KTGridIndexPath& path) {
    auto cell = reusedGridCell(grid);
    cell->drawLeftLine = path.col == 0;
    cell->drawTopLine = path.row == 0;
    cell->textLabel()->setFont(platform::Font::systemFont(15));
    cell->textLabel()->setNumberOfLines(1);
    cell->setIsHeader(false);
    cell->setNormalBackgroundColor(uiColor(ColorConstants::panelColor()));
    cell->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    cell->setLineColor(uiColor(ColorConstants::menuButtonColor()));
    cell->setSelectedBackgroundColor(uiColor(ColorConstants::skyvelaBlue()));
    cell->setSelectedTextColor(platform::Color::whiteColor());
    cell->drawRightLine = true;
    return cell;
}

std::shared_ptr<KTGridViewCell> HyperfocalTableViewController::gridViewCellForColAtIndexPath(KTGridView& grid,
                                                                                          const KTGridIndexPath& path) {
    if (path.row >= focalLengths_.size()) return nullptr;
    if (path.section == 0) {
        auto cell = rowLabelCell(grid, path);
        cell->textLabel()->setText(formatter_.formatFocalLength(focalLengths_[path.row], false));
        return cell;
    }
    if (path.col >= apertureStops_.size()) return nullptr;
    auto cell = valueCell(grid, path);
    dofModel_->setFocalLength(focalLengths_[path.row]);
    dofModel_->setAperture(apertureStops_[path.col]);
    dofModel_->calculateOrClearDOFValues();
    cell->textLabel()->setText(formatter_.formatDistance(dofModel_->hyperfocal(), false));
    return cell;
}

std::shared_ptr<KTGridViewLabelCell> HyperfocalTableViewController::headerCell(KTGridView& grid, const KTGridIndexPath&) {
    auto cell = std::dynamic_pointer_cast<KTGridViewLabelCell>(grid.dequeueReusableCellWithIdentifier("gridViewHeaderId"));
    if (!cell) {
        cell = KTGridViewLabelCell::create("gridViewHeaderId");
        cell->textLabel()->setTextAlignment(platform::TextAlignment::Center);
        cell->setIsHeader(true);
        cell->setNormalBackgroundColor(platform::Color::clearColor());
    }
    cell->setNormalBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    cell->setLineColor(uiColor(ColorConstants::panelColor()));
    cell->drawRightLine = true;
    cell->drawBottomLine = true;
    cell->setTextColor(platform::Color::whiteColor());
    return cell;
}

std::shared_ptr<KTGridViewCell> HyperfocalTableViewController::gridViewHeaderForColAtIndexPath(KTGridView& grid,
                                                                                            const KTGridIndexPath& path) {
    auto cell = headerCell(grid, path);
    if (path.section == 0) {
        cell->textLabel()->setFont(platform::Font::boldSystemFont(12));
        cell->textLabel()->setNumberOfLines(0);
        cell->textLabel()->setText(platform::localizedString("focal_length", "Calculators") + " (mm)");
    } else if (path.col < apertureStops_.size()) {
        cell->textLabel()->setFont(platform::Font::boldSystemFont(15));
        cell->textLabel()->setNumberOfLines(1);
        cell->textLabel()->setText(formatter_.formatAperture(static_cast<float>(apertureStops_[path.col].fstop())));
    }
    return cell;
}

void HyperfocalTableViewController::gridViewDidClickHeaderAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) {
    if (path.section == 0) grid.scrollToTopLeftAnimated(true);
    else grid.scrollToTopAnimated(true);
}

std::optional<bool> HyperfocalTableViewController::gridViewWillSelectCellAtIndexPath(KTGridView& grid,
                                                                                    const KTGridIndexPath& path) {
    if (path.section == 0) {
        grid.scrollToLeftAnimated(true);
        return false;
    }
    return true;
}

// ---- Bar -------------------------------------------------------------------------------------

std::optional<KTGridIndexPath> HyperfocalTableViewController::validSelection() const {
    if (!tableView_) return std::nullopt;
    auto sel = tableView_->gridView()->selectedCellIndexPath();
    if (!sel || sel->section != 1 || sel->row >= numberOfRows() || sel->col >= apertureStops_.size()) return std::nullopt;
    return sel;
}

bool HyperfocalTableViewController::prepareModelForSelection() {
    auto sel = validSelection();
    if (!sel || !dofModel_) return false;
    dofModel_->setFocalLength(focalLengths_[sel->row]);
    dofModel_->setAperture(apertureStops_[sel->col]);
    // No result (no usable camera): nothing to show for the cell.
    if (!dofModel_->calculateOrClearDOFValues()) return false;
    dofModel_->setSubjectDistance(dofModel_->hyperfocal());
    dofModel_->setDofNearLimit(dofModel_->hyperfocalNearLimit());
    dofModel_->setDofFarLimit(-1);
    return true;
}

void HyperfocalTableViewController::clearActiveItem() {
    if (tableView_) tableView_->tabBar()->setActiveItem(nullptr);
}

void HyperfocalTableViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem& item) {
    if (item.tag() == HyperfocalTableView::TabShare) {
        showActionSheet();
        return;
    }
    if (!prepareModelForSelection()) {
        platform::ViewController* presenter = navigationController();
        MessageView::showMessageWithTitle(platform::localizedString("dof_table_no_cell_selected_title", "Common"),
                                          platform::localizedString("dof_table_no_cell_selected_message", "Common"),
                                          presenter ? presenter : this);
        clearActiveItem();
        return;
    }
    if (item.tag() == HyperfocalTableView::TabVisual) {
        showVisualViewForDofModel(dofModel_);
    } else if (ARViewController::isHeightARConfigured()) {
        showAR();
    } else {
        ARViewController::showConfigHeightARInViewController(
            *this, std::dynamic_pointer_cast<HeightARViewControllerDelegate>(shared_from_this()));
    }
}

platform::Rect HyperfocalTableViewController::popoverRect() const {
    auto* self = const_cast<HyperfocalTableViewController*>(this);
    if (!self->isViewLoaded()) return {};
    const platform::Rect b = self->view()->bounds();
    return {b.midX(), b.midY(), 0, 0};
}

void HyperfocalTableViewController::showVisualViewForDofModel(const std::shared_ptr<Dof>& model) {
    auto popup = DofTableVisualViewController::create(model);
    popup->setDelegate(std::dynamic_pointer_cast<CalculatorInputValueViewControllerDelegate>(shared_from_this()));
    auto self = std::dynamic_pointer_cast<HyperfocalTableViewController>(shared_from_this());
    if (DevicePlatform::hasBigScreen()) {
        popup->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto* pop = popup->popoverPresentationController();
        pop->setSourceView(view());
        pop->setSourceRect(popoverRect());
        pop->setBackgroundColor(uiColor(ColorConstants::panelColor()));
        SVPopoverBackgroundView::installOn(*pop);
        pop->setPermittedArrowDirections(platform::PopoverArrowDirection::Unknown);
        pop->setDelegate(std::static_pointer_cast<platform::PopoverPresentationControllerDelegate>(self));
        popup->setPreferredContentSize(popup->contentSize());
        presentViewController(popup, true);
    } else {
        auto nav = platform::NavigationController::create(popup);
        nav->setPresentationControllerDelegate(std::static_pointer_cast<platform::AdaptivePresentationControllerDelegate>(self));
        presentViewController(nav, true);
    }
}

void HyperfocalTableViewController::showAR() {
    if (!prepareModelForSelection() || !dofModel_) return;
    auto ar = DofARViewController::create(*dofModel_, 1);
    ar->setDelegate(std::dynamic_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
    auto nav = platform::NavigationController::create(ar);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    presentViewController(nav, true);
}

void HyperfocalTableViewController::heightARViewControllerDidClose(platform::ViewController&) {
    ARViewController::setHeightArConfigured(true);
    std::weak_ptr<HyperfocalTableViewController> weak =
        std::dynamic_pointer_cast<HyperfocalTableViewController>(shared_from_this());
    platform::RunLoop::main().performAfterDelay(this, 1.0, [weak] {
        if (auto self = weak.lock()) self->showAR();
    });
}

void HyperfocalTableViewController::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController*) {
    clearActiveItem();
}

void HyperfocalTableViewController::viewControllerDidCloseWithDone(platform::ViewController&, bool) { clearActiveItem(); }

void HyperfocalTableViewController::popoverPresentationControllerDidDismissPopover(platform::PopoverPresentationController&) {
    clearActiveItem();
}

void HyperfocalTableViewController::presentationControllerWillDismiss(platform::ViewController&) { clearActiveItem(); }

void HyperfocalTableViewController::showActionSheet() { share_.present(*this, tableView_ ? tableView_->tabBar() : nullptr); }

void HyperfocalTableViewController::viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) {
    DetailViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<HyperfocalTableViewController> weak =
        std::dynamic_pointer_cast<HyperfocalTableViewController>(shared_from_this());
    coordinator.animateAlongsideTransition([weak] {
        auto self = weak.lock();
        if (!self || !self->tableView_) return;
        self->share_.followItem(self->tableView_->tabBar(), *self->view());
        if (auto popup = std::dynamic_pointer_cast<DofTableVisualViewController>(self->presentedViewController())) {
            if (popup->modalPresentationStyle() == platform::ModalPresentationStyle::Popover) {
                popup->popoverPresentationController()->setSourceRect(self->popoverRect());
                popup->setPreferredContentSize(popup->contentSize());
            }
        }
    });
}

void HyperfocalTableViewController::didReceiveMemoryWarning() {
    // The table keeps its view and model through a memory warning, even hidden under a screen it
    // opened: that screen (the focal length's input) answers into them as it closes.
    DetailViewController::didReceiveMemoryWarning();
}

}  // namespace skyvela
