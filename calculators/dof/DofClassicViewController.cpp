#include "calculators/dof/DofClassicViewController.h"

#include <limits>

#include "ar/DofARViewController.h"

#include "calculators/dof/DofCalculateCoCViewController.h"
#include "calculators/dof/DofCocStore.h"
#include "calculators/frame/CalculatorSettings.h"
#include "calculators/frame/CalculatorTableCell.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/CalculatorScreens.h"
#include "photo/ApertureManager.h"
#include "photo/inputs/ApertureInputViewController.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "platform/services/Analytics.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "ui/UIColor.h"

namespace skyvela {

DofClassicViewController::DofClassicViewController() {
    const float focalLength = CalculatorSettings::focalLengthForKey("dof_focalLength", 0.05f);
    const float fnumber = CalculatorSettings::floatForKey("dof_aperture", 8);
    const float distance = CalculatorSettings::distanceForKey("dof_subjectDistance", 5);
    const float tc1 = CalculatorSettings::floatForKey("dof_teleconverter", 1);
    const float tc2 = CalculatorSettings::floatForKey("dof_teleconverter2", 1);
    const Aperture aperture = ApertureManager::sharedInstance().apertureForStop(fnumber);
    dofModel_ = std::make_shared<Dof>(focalLength, aperture, distance, tc1, tc2, 0.0f);
}

std::shared_ptr<CameraCalculatorView> DofClassicViewController::createCalculatorView() {
    return DofClassicCalculatorView::create(addCameraButton(), addInverseFieldButton());
}

void DofClassicViewController::loadView() {
    CameraCalculatorViewController::loadView();
    auto self = std::dynamic_pointer_cast<DofClassicViewController>(shared_from_this());
    dofView()->resultsTable()->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    dofView()->resultsTable()->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
}

void DofClassicViewController::viewDidLoad() {
    CameraCalculatorViewController::viewDidLoad();
    if (isAdvanced()) {
        if (auto* camera = dofView()->cameraButton())
            camera->setValueText(platform::localizedString("camera_coc", "Common"));
        platform::Analytics::shared().logEvent("screen_view",
                                               {{"screen_name", platform::PlistValue(std::string("Advanced DoF calculator"))}});
        dofView()->setIsAdvanced();
    } else {
        platform::Analytics::shared().logEvent("screen_view",
                                               {{"screen_name", platform::PlistValue(std::string("Classic DoF calculator"))}});
    }
}

void DofClassicViewController::applyFixedLens() {
    const bool fixedAperture = camera_ && camera_->fixedAperture() > 0;
    dofModel_->setIsFixedAperture(fixedAperture);
    if (fixedAperture) dofModel_->setAperture(ApertureManager::sharedInstance().apertureForStop(camera_->fixedAperture()));
    const bool fixedFocalLength = camera_ && camera_->fixedFocalLength() > 0;
    dofModel_->setIsFixedFocalLength(fixedFocalLength);
    if (fixedFocalLength) {
        dofModel_->setFocalLength(camera_->fixedFocalLength() / 1000.0f);
        dofModel_->setTeleconverter1(1);
        dofModel_->setTeleconverter2(1);
    }
}

void DofClassicViewController::viewWillAppear(bool animated) {
    CameraCalculatorViewController::viewWillAppear(animated);
    camera_ = fetchCurrentCamera();
    applyFixedLens();
    dofView()->refreshInputValuesWithDofModel(*dofModel_);
    updateCameraValues();
}

void DofClassicViewController::viewDidAppear(bool animated) {
    CameraCalculatorViewController::viewDidAppear(animated);
    if (auto* bar = dofView()->tabBar()) bar->setActiveItem(nullptr);
}

void DofClassicViewController::updateCameraValues() {
    const float cameraCoc = camera_ ? camera_->coc() : 0;
    float coc = cameraCoc;
    TopConfigButton* button = dofView()->cameraButton();
    if (isAdvanced()) {
        CocCalculator calculator = DofCocStore::load();
        calculator.setCameraCoc(cameraCoc);
        coc = calculator.adjustedCoc().value_or(cameraCoc);
        // Computed from no camera: no value ("--"), not 0.000 mm.
        if (!(coc > 0)) coc = std::numeric_limits<float>::quiet_NaN();
        if (button) {
            button->setTitleText(platform::localizedString("camera_coc", "Common"));
            button->setValueText(formatter().formatCoC(coc));
        }
    } else if (button) {
        button->setValueText(camera_ ? camera_->modelString() : platform::localizedString("calculator_no_camera", "Calculators"));
    }
    dofModel_->setCircleOfConfusion(coc);
    reloadDataOnCameraChange();
}

void DofClassicViewController::reloadDataOnCameraChange() {
    dofModel_->calculateOrClearDOFValues();
    dofView()->refreshOutputValuesWithDofModel(*dofModel_);
}

bool DofClassicViewController::doCameraChange(platform::Control& sender) {
    if (!CameraCalculatorViewController::doCameraChange(sender)) return false;
    std::shared_ptr<platform::ViewController> screen;
    if (isAdvanced()) {
        auto coc = DofCalculateCoCViewController::create();
        coc->setManagedObjectContexts(managedObjectContexts());
        screen = coc;
    } else {
        screen = calculatorScreenWithClassName("CameraSettingsViewController", "");
        if (auto detail = std::dynamic_pointer_cast<DetailViewController>(screen))
            detail->setManagedObjectContexts(managedObjectContexts());
    }
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
    return true;
}

std::int64_t DofClassicViewController::defaultUserPage() { return skyvelaUserDefaults().integerForKey("dof_selectedPage"); }

void DofClassicViewController::saveCurrentPage() {
    auto& d = skyvelaUserDefaults();
    d.setInteger(dofView()->pageControl()->currentPage(), "dof_selectedPage");
    d.synchronize();
}

void DofClassicViewController::saveUserDefaults() {
    CalculatorSettings::setFloat(dofModel_->focalLength(), "dof_focalLength");
    CalculatorSettings::setFloat(static_cast<float>(dofModel_->aperture().fstop()), "dof_aperture");
    CalculatorSettings::setFloat(dofModel_->subjectDistance(), "dof_subjectDistance");
    CalculatorSettings::setFloat(dofModel_->teleconverter1(), "dof_teleconverter");
    CalculatorSettings::setFloat(dofModel_->teleconverter2(), "dof_teleconverter2");
    skyvelaUserDefaults().synchronize();
}

std::shared_ptr<CalculatorInputValueViewController> DofClassicViewController::controllerForKey(std::int64_t key) {
    const std::string title = dofView()->nameForKey(key);
    if (key == DofClassicCalculatorView::KeyFocalLength) {
        if (camera_ && camera_->fixedFocalLength() != 0) {
            showCantChangeAlert("calculator_cant_change_focal_length");
            return nullptr;
        }
        return FocalLengthInputViewController::create(title, dofModel_->focalLength(), dofModel_->teleconverter1(),
                                                      dofModel_->teleconverter2(), camera_ ? camera_->cropFactor() : 1.0f,
                                                      static_cast<int>(skyvelaUserDefaults().integerForKey(kFocalLengthType)));
    }
    if (key == DofClassicCalculatorView::KeyAperture) {
        if (camera_ && camera_->fixedAperture() != 0) {
            showCantChangeAlert("calculator_cant_change_aperture");
            return nullptr;
        }
        return ApertureInputViewController::create(title, dofModel_->aperture());
    }
    return DistanceInputViewController::create(title, dofModel_->subjectDistance());
}

void DofClassicViewController::refreshModelWithViewController(CalculatorInputValueViewController* popover) {
    if (!popover) return;
    if (auto* f = dynamic_cast<FocalLengthInputViewController*>(popover)) {
        if (CalculatorSettings::isUsableLength(f->focalLength())) dofModel_->setFocalLength(f->focalLength());
        dofModel_->setTeleconverter1(f->teleconverter1());
        dofModel_->setTeleconverter2(f->teleconverter2());
        skyvelaUserDefaults().setInteger(f->focalLengthType(), kFocalLengthType);
        skyvelaUserDefaults().synchronize();
    } else if (auto* a = dynamic_cast<ApertureInputViewController*>(popover)) {
        if (a->aperture().fstop() > 0) dofModel_->setAperture(a->aperture());
    } else if (auto* d = dynamic_cast<DistanceInputViewController*>(popover)) {
        // A typed distance that is not a positive number would read as infinity: it is ignored.
        if (CalculatorSettings::isUsableLength(d->distance())) dofModel_->setSubjectDistance(d->distance());
    }
}

void DofClassicViewController::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) {
    refreshModelWithViewController(&popover);
    dofModel_->calculateOrClearDOFValues();
    dofView()->refreshInputValuesWithDofModel(*dofModel_);
    dofView()->refreshOutputValuesWithDofModel(*dofModel_);
    removeCalculatorInputViewController();
}

// ---- Results table ---------------------------------------------------------------------------

std::shared_ptr<platform::TableViewCell> DofClassicViewController::classicCellForRow(platform::TableView& tv, int row) {
    auto cell = std::dynamic_pointer_cast<CalculatorTableCell>(tv.dequeueReusableCellWithIdentifier("classicDofCell"));
    if (!cell) {
        cell = CalculatorTableCell::create(platform::TableViewCellStyle::Value1, "classicDofCell");
        cell->textLabel()->setFont(platform::Font::systemFont(15));
        cell->textLabel()->setTextColor(uiColor(ColorConstants::tableTextColor()));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        cell->setUserInteractionEnabled(false);
    }
    auto* value = cell->detailTextLabel();
    value->setFont(platform::Font::systemFont(15));
    value->setMinimumScaleFactor(2.0 / 3.0);
    value->setAdjustsFontSizeToFitWidth(true);
    static const char* const titles[] = {"dof_hyperfocal_distance", "dof_hyperfocal_near_limit", "dof_near_limit",
                                         "dof_far_limit", "dof_total_dof", "dof_field_in_front", "dof_field_behind"};
    const int r = std::clamp(row, 0, 6);
    cell->textLabel()->setText(platform::localizedString(titles[r], "Calculators"));
    const Dof& m = *dofModel_;
    const auto& f = formatter();
    std::string text;
    switch (r) {
        case 0: text = f.formatDistance(m.hyperfocal(), true, true); break;
        case 1: text = f.formatDistance(m.hyperfocalNearLimit(), true, true); break;
        case 2: text = f.formatDistance(m.dofNearLimit(), true, true); break;
        case 3: text = f.formatDistance(m.dofFarLimit(), true, true); break;
        case 4: text = f.formatDistance(m.depthOfField(), true, true); break;
        case 5: text = f.formatDistanceWithPercentageOf(m.depthOfFieldInFront(), m.depthOfField()); break;
        default: text = f.formatDistanceWithPercentageOf(m.depthOfFieldBehind(), m.depthOfField()); break;
    }
    value->setText(text);
    return cell;
}

std::shared_ptr<platform::TableViewCell> DofClassicViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    return classicCellForRow(tv, path.row);
}

// ---- Bar and augmented reality ------------------------------------------------------------------

void DofClassicViewController::switchToFov() {
    CalculatorSettings::setFloat(dofModel_->focalLength(), "fov_focalLength");
    CalculatorSettings::setFloat(dofModel_->teleconverter1(), "fov_teleconverter");
    CalculatorSettings::setFloat(dofModel_->teleconverter2(), "fov_teleconverter2");
    CalculatorSettings::setFloat(dofModel_->subjectDistance(), "fov_subjectDistance");
    skyvelaUserDefaults().synchronize();
    DetailViewController::toggleToController("FovViewController", platform::localizedString("menu_qubos_fov_classic_title", "Common"));
}

void DofClassicViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    switch (item.tag()) {
        case DofClassicCalculatorView::TabInverse:
            saveUserDefaults();
            DetailViewController::toggleToController(
                "DofInverseViewController",
                platform::localizedString(isAdvanced() ? "menu_qubos_dof_advanced_inverse_title" : "menu_qubos_dof_classic_inverse_title",
                                          "Common"),
                tag());
            break;
        case DofClassicCalculatorView::TabAdvanced: {
            saveUserDefaults();
            const std::int64_t newTag = (tag() + 1) % 2;
            DetailViewController::toggleToController(
                kClassName,
                platform::localizedString(newTag == 1 ? "menu_qubos_dof_advanced_title" : "menu_qubos_dof_classic_title", "Common"),
                newTag);
            break;
        }
        case DofClassicCalculatorView::TabToFov: switchToFov(); break;
        case DofClassicCalculatorView::TabAR:
            if (ARViewController::isHeightARConfigured()) showAR();
            else
                ARViewController::showConfigHeightARInViewController(
                    *this, std::dynamic_pointer_cast<HeightARViewControllerDelegate>(shared_from_this()));
            break;
        default: showActionSheet(); break;
    }
}

void DofClassicViewController::showAR() {
    // The depth-of-field view over the camera picture, with this calculator's result.
    if (!dofModel_) return;
    auto ar = DofARViewController::create(*dofModel_, 0);
    ar->setDelegate(std::dynamic_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
    auto nav = platform::NavigationController::create(ar);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    presentViewController(nav, true);
}

void DofClassicViewController::heightARViewControllerDidClose(platform::ViewController&) {
    ARViewController::setHeightArConfigured(true);
    std::weak_ptr<DofClassicViewController> weak = std::dynamic_pointer_cast<DofClassicViewController>(shared_from_this());
    platform::RunLoop::main().performAfterDelay(this, 1.0, [weak] {
        if (auto self = weak.lock()) self->showAR();
    });
}

void DofClassicViewController::viewControllerDidCloseWithDone(platform::ViewController&, bool) {
    if (auto* bar = dofView() ? dofView()->tabBar() : nullptr) bar->setActiveItem(nullptr);
}

}  // namespace skyvela
