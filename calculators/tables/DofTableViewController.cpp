#include "calculators/tables/DofTableViewController.h"

#include "ar/DofARViewController.h"

#include <cmath>

#include "calculators/frame/CalculatorSettings.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/CalculatorScreens.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/SVPopoverBackgroundView.h"
#include "ui/TopBandButton.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

std::string unitAbbreviation() {
    return platform::localizedString(DistanceUnitsManager::sharedInstance().currentUnits() == 1 ? "unit_abbr_ft" : "unit_abbr_m",
                                     "Common");
}
}  // namespace

// ---- View ------------------------------------------------------------------------------------

void DofTableView::setUp() {
    HyperfocalTableView::setUp();
    if (auto* title = tableTitle()) title->removeFromSuperview();
    setTableTitle(nullptr);
    const double h = TopConfigButton::defaultHeight();
    focalLengthButton_ = TopConfigButton::create({0, h, bounds().width(), h});
    focalLengthButton_->setTitleText(platform::localizedString("focal_length", "Calculators"));
    tableTypeButton_ = TopConfigButton::create({0, 2 * h, bounds().width(), h});
    tableTypeButton_->setTitleText(platform::localizedString("calculate", "Calculators"));
    tableTypeButton_->setDisclosureImageView(imageViewForTableType(initialType_));
    addSubview(focalLengthButton_);
    addSubview(tableTypeButton_);
}

std::shared_ptr<platform::ImageView> DofTableView::imageViewForTableType(std::int64_t type) {
    return platform::ImageView::create(platform::Image::named(type == 0 ? "dofTableNearFarPlane" : "dofTableTotalDof"));
}

void DofTableView::setTableType(std::int64_t type) {
    tableTypeButton_->setValueText(platform::localizedString(type == 0 ? "dof_table_near_far" : "dof_table_total_dof", "Calculators") +
                                   " (" + unitAbbreviation() + ")");
    tableTypeButton_->setDisclosureImageView(imageViewForTableType(type));
    gridView()->reloadData();
}

void DofTableView::layoutSubviews() {
    const double h = TopConfigButton::defaultHeight(), W = bounds().width();
    const bool big = DevicePlatform::hasBigScreen(), portrait = DevicePlatform::isPortrait();
    auto* focal = focalLengthButton_.get();
    auto* type = tableTypeButton_.get();
    if (big && !portrait) {
        const double a = std::floor(W / 3);
        placeCameraButton({0, 0, a, h});
        placeTopBandButton(*focal, focalLengthBackdrop_, {a, 0, a, h});
        focal->setDrawLeftLine(true);
        placeTopBandButton(*type, tableTypeBackdrop_, {2 * a, 0, W - 2 * a, h});
        type->setDrawLeftLine(true);
    } else if (big || !portrait) {
        const double a = std::floor(W / 2);
        placeCameraButton({0, 0, a, h});
        placeTopBandButton(*focal, focalLengthBackdrop_, {a, 0, W - a, h});
        focal->setDrawLeftLine(true);
        placeTopBandButton(*type, tableTypeBackdrop_, {0, h, W, h});
        type->setDrawLeftLine(false);
    } else {
        placeCameraButton({0, 0, W, h});
        placeTopBandButton(*focal, focalLengthBackdrop_, {0, h, W, h});
        focal->setDrawLeftLine(false);
        placeTopBandButton(*type, tableTypeBackdrop_, {0, 2 * h, W, h});
        type->setDrawLeftLine(false);
    }
    platform::View::layoutSubviews();
    const double barH = SVTabBar::defaultHeight(), H = bounds().height();
    tabBar()->setFrame({0, H - barH, W, barH});
    const double top = tableTypeButton_->frame().maxY();
    gridView()->setFrame({0, top, W, std::max(0.0, H - top - barH)});
}

// ---- Controller ------------------------------------------------------------------------------

std::vector<float> DofTableViewController::standardSubjectDistances(bool imperial) {
    std::vector<float> out;
    if (imperial) {
        for (int ft = 1; ft <= 50; ++ft) out.push_back(static_cast<float>(ft) * 0.3048f);
        for (int ft = 55; ft <= 100; ft += 5) out.push_back(static_cast<float>(ft) * 0.3048f);
        for (int ft = 150; ft <= 500; ft += 50) out.push_back(static_cast<float>(ft) * 0.3048f);
        return out;
    }
    for (float m : {0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f}) out.push_back(m);
    for (int m = 6; m <= 50; ++m) out.push_back(static_cast<float>(m));
    for (int m = 60; m <= 100; m += 10) out.push_back(static_cast<float>(m));
    for (int m = 150; m <= 450; m += 50) out.push_back(static_cast<float>(m));
    for (int m = 500; m <= 1000; m += 100) out.push_back(static_cast<float>(m));
    return out;
}

std::shared_ptr<HyperfocalTableView> DofTableViewController::createTableView() {
    return DofTableView::create(view()->bounds(), tableType_);
}

void DofTableViewController::loadView() {
    HyperfocalTableViewController::loadView();
    std::weak_ptr<DofTableViewController> weak = std::dynamic_pointer_cast<DofTableViewController>(shared_from_this());
    dofTableView()->tableTypeButton()->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->toggleTableType();
    });
    dofTableView()->focalLengthButton()->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->changeFocalLength();
    });
}

void DofTableViewController::viewDidLoad() {
    HyperfocalTableViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("DoF Table"))}});
    dofTableView()->setTableType(tableType_);
    view()->setNeedsLayout();
}

void DofTableViewController::viewWillAppear(bool animated) {
    HyperfocalTableViewController::viewWillAppear(animated);
    refreshFocalLengthLabel();
}

void DofTableViewController::createModels() {
    if (!dofModel_) {
        dofModel_ = std::make_shared<Dof>();
        subjectDistances_ = standardSubjectDistances(DistanceUnitsManager::sharedInstance().currentUnits() == 1);
    }
    if (camera_ && camera_->fixedFocalLength() != 0) {
        dofModel_->setFocalLength(camera_->fixedFocalLength() / 1000.0f);
        dofModel_->setTeleconverter1(1);
        dofModel_->setTeleconverter2(1);
    } else {
        dofModel_->setFocalLength(CalculatorSettings::focalLengthForKey("dofTable_focalLength", 0.035f));
        dofModel_->setTeleconverter1(CalculatorSettings::floatForKey("dofTable_teleconverter", 1));
        dofModel_->setTeleconverter2(CalculatorSettings::floatForKey("dofTable_teleconverter2", 1));
    }
    buildApertureStops();
    tableType_ = skyvelaUserDefaults().integerForKey("dofTable_tableType") == 1 ? 1 : 0;
    if (tableView_) dofTableView()->setTableType(tableType_);
}

void DofTableViewController::loadDefaults() { loadDefaultsWithPrefix("dofTable"); }

void DofTableViewController::saveDefaults() {
    saveDefaultsWithPrefix("dofTable");
    if (!dofModel_) return;
    CalculatorSettings::setFloat(dofModel_->focalLength(), "dofTable_focalLength");
    CalculatorSettings::setFloat(dofModel_->teleconverter1(), "dofTable_teleconverter");
    CalculatorSettings::setFloat(dofModel_->teleconverter2(), "dofTable_teleconverter2");
    skyvelaUserDefaults().setInteger(tableType_, "dofTable_tableType");
    skyvelaUserDefaults().synchronize();
}

void DofTableViewController::refreshFocalLengthLabel() {
    if (!dofModel_ || !tableView_) return;
    auto* button = dofTableView()->focalLengthButton();
    button->setValueText(formatter_.formatFocalLength(dofModel_->focalLength() * dofModel_->teleconverter(), true));
    button->setButtonEnabled(!camera_ || camera_->fixedFocalLength() == 0);
}

void DofTableViewController::toggleTableType() {
    tableType_ = tableType_ == 0 ? 1 : 0;
    dofTableView()->setTableType(tableType_);
}

std::shared_ptr<KTGridViewCell> DofTableViewController::gridViewCellForColAtIndexPath(KTGridView& grid,
                                                                                   const KTGridIndexPath& path) {
    if (path.row > subjectDistances_.size()) return nullptr;
    if (path.section == 0) {
        auto cell = rowLabelCell(grid, path);
        if (path.row == 0) {
            cell->textLabel()->setFont(platform::Font::boldSystemFont(12));
            cell->textLabel()->setNumberOfLines(1);
            cell->textLabel()->setText(platform::localizedString("dof_hyperfocal", "Calculators"));
        } else {
            cell->textLabel()->setNumberOfLines(0);
            cell->textLabel()->setText(formatter_.formatDistance(subjectDistances_[path.row - 1], false));
        }
        return cell;
    }
    if (path.col >= apertureStops_.size()) return nullptr;
    auto cell = valueCell(grid, path);
    cell->textLabel()->setNumberOfLines(0);
    Dof& m = *dofModel_;
    m.setAperture(apertureStops_[path.col]);
    if (path.row == 0) {
        m.calculateOrClearDOFValues();
        cell->textLabel()->setText(formatter_.formatDistance(m.hyperfocal(), false));
        return cell;
    }
    m.setSubjectDistance(subjectDistances_[path.row - 1]);
    m.calculateOrClearDOFValues();
    if (tableType_ == 0)
        cell->textLabel()->setText(formatter_.formatDistance(m.dofNearLimit(), false) + "\n" +
                                   formatter_.formatDistance(m.dofFarLimit(), false));
    else
        cell->textLabel()->setText(formatter_.formatDistance(m.depthOfField(), false));
    return cell;
}

std::shared_ptr<KTGridViewCell> DofTableViewController::gridViewHeaderForColAtIndexPath(KTGridView& grid,
                                                                                     const KTGridIndexPath& path) {
    if (path.section != 0) return HyperfocalTableViewController::gridViewHeaderForColAtIndexPath(grid, path);
    auto cell = headerCell(grid, path);
    cell->textLabel()->setFont(platform::Font::boldSystemFont(12));
    cell->textLabel()->setNumberOfLines(platform::Bundle::mainBundle().preferredLocalization() == "de" ? 1 : 0);
    cell->textLabel()->setText(platform::localizedString("subject_distance", "Calculators") + " (" + unitAbbreviation() + ")");
    return cell;
}

bool DofTableViewController::prepareModelForSelection() {
    auto sel = validSelection();
    if (!sel || !dofModel_) return false;
    Dof& m = *dofModel_;
    m.setAperture(apertureStops_[sel->col]);
    // No result (no usable camera): nothing to show for the cell.
    if (sel->row == 0) {
        if (!m.calculateOrClearDOFValues()) return false;
        m.setSubjectDistance(m.hyperfocal());
        m.setDofNearLimit(m.hyperfocalNearLimit());
        m.setDofFarLimit(-1);
    } else {
        m.setSubjectDistance(subjectDistances_[sel->row - 1]);
        if (!m.calculateOrClearDOFValues()) return false;
    }
    return true;
}

void DofTableViewController::showAR() {
    if (!prepareModelForSelection() || !dofModel()) return;
    auto ar = DofARViewController::create(*dofModel(), 0);
    ar->setDelegate(std::dynamic_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
    auto nav = platform::NavigationController::create(ar);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    presentViewController(nav, true);
}

void DofTableViewController::changeFocalLength() {
    if (camera_ && camera_->fixedFocalLength() > 0) {
        auto alert = platform::AlertController::create(platform::localizedString("calculator_cant_change_value", "Calculators"),
                                                       platform::localizedString("calculator_cant_change_focal_length", "Calculators"),
                                                       platform::AlertControllerStyle::Alert);
        alert->addAction(platform::AlertAction::create(platform::localizedString("button_ok", "Common"),
                                                       platform::AlertActionStyle::Cancel, nullptr));
        platform::ViewController* presenter = navigationController();
        (presenter ? presenter : this)->presentViewController(alert, true);
        return;
    }
    auto input = FocalLengthInputViewController::create(
        platform::localizedString("focal_length", "Calculators"), dofModel_->focalLength(), dofModel_->teleconverter1(),
        dofModel_->teleconverter2(), camera_ ? camera_->cropFactor() : 1.0f,
        static_cast<int>(skyvelaUserDefaults().integerForKey(kFocalLengthType)));
    input->setDelegate(std::dynamic_pointer_cast<CalculatorInputValueViewControllerDelegate>(shared_from_this()));
    if (DevicePlatform::hasBigScreen()) {
        auto nav = platform::NavigationController::create(input);
        nav->setNavigationBarHidden(true);
        nav->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto* pop = nav->popoverPresentationController();
        pop->setSourceView(view());
        pop->setSourceRect(dofTableView()->focalLengthButton()->frame());
        pop->setBackgroundColor(uiColor(ColorConstants::panelColor()));
        SVPopoverBackgroundView::installOn(*pop);
        pop->setPermittedArrowDirections(platform::PopoverArrowDirection::Up);
        pop->setDelegate(std::dynamic_pointer_cast<platform::PopoverPresentationControllerDelegate>(shared_from_this()));
        nav->loadViewIfNeeded();
        nav->setPreferredContentSize(input->contentSize());
        presentViewController(nav, true);
    } else if (auto* nav = navigationController()) {
        nav->pushViewController(input, true);
    }
}

bool DofTableViewController::popoverPresentationControllerShouldDismissPopover(platform::PopoverPresentationController& p) {
    auto* nav = dynamic_cast<platform::NavigationController*>(p.presentedViewController());
    if (!nav || nav->viewControllers().empty()) return true;
    auto input = std::dynamic_pointer_cast<CalculatorInputValueViewController>(nav->viewControllers().front());
    if (!input) return true;
    // A typed value the popover refuses is left as it was, as a swipe leaves it (Done alone keeps
    // the popover open to name the range).
    if (input->outOfRangeMessage()) return true;
    // A tap outside applies the typed value; Done closes the popover itself.
    input->updateValue();
    input->doDone();
    return false;
}

void DofTableViewController::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) {
    if (auto* f = dynamic_cast<FocalLengthInputViewController*>(&popover)) {
        skyvelaUserDefaults().setInteger(f->focalLengthType(), kFocalLengthType);
        skyvelaUserDefaults().synchronize();
        Dof& m = *dofModel_;
        if (CalculatorSettings::isUsableLength(f->focalLength()) &&
            (f->focalLength() != m.focalLength() || f->teleconverter1() != m.teleconverter1() ||
             f->teleconverter2() != m.teleconverter2())) {
            m.setFocalLength(f->focalLength());
            m.setTeleconverter1(f->teleconverter1());
            m.setTeleconverter2(f->teleconverter2());
            CalculatorSettings::setFloat(m.focalLength(), "dofTable_focalLength");
            CalculatorSettings::setFloat(m.teleconverter1(), "dofTable_teleconverter");
            CalculatorSettings::setFloat(m.teleconverter2(), "dofTable_teleconverter2");
            skyvelaUserDefaults().synchronize();
            refreshFocalLengthLabel();
            tableView_->gridView()->reloadData();
        }
    }
    clearActiveItem();
}

}  // namespace skyvela
