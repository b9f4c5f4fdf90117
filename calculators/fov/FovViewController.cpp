#include "calculators/fov/FovViewController.h"

#include "ar/FovARViewController.h"

#include "calculators/frame/CalculatorSettings.h"
#include "calculators/frame/CalculatorTableCell.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/CalculatorScreens.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "ui/UIColor.h"

namespace skyvela {

// ---- View ------------------------------------------------------------------------------------

void FovCalculatorView::addCalculatorButtons() {
    addButtonForKey(KeyFocalLength);
    addButtonForKey(KeySubjectDistance);
    addButtonForKey(KeyOrientation, false);
}

std::vector<std::shared_ptr<CameraCalculatorScrollPage>> FovCalculatorView::addScrollPages() {
    resultsTable_ = makeResultsTable();
    visualFov_ = FovVisualView::create({0, 0, 320, 240});
    auto first = addPageWithContent(resultsTable_);
    auto second = addPageWithContent(visualFov_);
    scrollView()->bringSubviewToFront(first.get());
    return {first, second};
}

std::shared_ptr<SVTabBar> FovCalculatorView::addTabBar() {
    std::vector<std::shared_ptr<SVTabBarItem>> items{
        SVTabBarItem::create("tabInverse", TabInverse, platform::localizedString("tab_inverse", "Calculators"))};
    if (ARViewController::isAvailableOnDevice())
        items.push_back(SVTabBarItem::create("tabAR", TabAR, platform::localizedString("tab_ar", "Common")));
    items.push_back(SVTabBarItem::create("tabDofClassic", TabToDof, platform::localizedString("tab_to_dof", "Calculators")));
    items.push_back(SVTabBarItem::create("tabAction", TabShare, platform::localizedString("tab_share", "Common")));
    return makeTabBar(std::move(items));
}

double FovCalculatorView::tableHeight() { return resultsTableHeight(resultsTable_); }

std::string FovCalculatorView::nameForKey(std::int64_t key) {
    static const char* const names[] = {"focal_length",       "subject_distance",  "orientation",
                                        "fov_horizontal_aov", "fov_vertical_aov",  "fov_diagonal_aov",
                                        "fov_horizontal_fov", "fov_vertical_fov"};
    return platform::localizedString(key >= 0 && key <= 7 ? names[key] : "fov_diagonal_fov", "Calculators");
}

std::string FovCalculatorView::imageNameForKey(std::int64_t key) {
    const bool p = isPortrait_;
    switch (key) {
        case KeyFocalLength: return "iconFocalLength";
        case KeySubjectDistance: return "iconSubjectDistance";
        case KeyOrientation: return p ? "iconPortrait" : "iconLandscape";
        case KeyHorizontalAov: return p ? "iconFovVerticalAov" : "iconFovHorizontalAov";
        case KeyVerticalAov: return p ? "iconFovHorizontalAov" : "iconFovVerticalAov";
        case KeyDiagonalAov: return "iconFovDiagonalAov";
        case KeyHorizontalFov: return p ? "iconFovVerticalFov" : "iconFovHorizontalFov";
        case KeyVerticalFov: return p ? "iconFovHorizontalFov" : "iconFovVerticalFov";
        default: return "iconFovDiagonalFov";
    }
}

std::string FovCalculatorView::orientationValueText() const {
    return platform::localizedString(isPortrait_ ? "portrait" : "landscape", "Calculators");
}

void FovCalculatorView::setIsPortrait(bool portrait) {
    isPortrait_ = portrait;
    if (auto* pad = inputValuesPad())
        if (auto* b = pad->buttonWithTag(KeyOrientation)) b->setImage(platform::Image::named(imageNameForKey(KeyOrientation)), false);
}

void FovCalculatorView::refreshInputValuesWithFovModel(const Fov& model) {
    KTCalculatorInputPad* pad = inputValuesPad();
    if (!pad) return;
    if (auto* b = pad->buttonWithTag(KeyFocalLength)) {
        b->setValueText(formatter().formatFocalLength(model.focalLength() * model.teleconverter()));
        b->setButtonEnabled(!model.isFixedFocalLength());
    }
    if (auto* b = pad->buttonWithTag(KeySubjectDistance)) b->setValueText(formatter().formatDistance(model.subjectDistance()));
    if (auto* b = pad->buttonWithTag(KeyOrientation)) b->setValueText(orientationValueText());
}

void FovCalculatorView::refreshOutputValuesWithFovModel(const Fov& model) {
    if (visualFov_) visualFov_->refreshValues(model, formatter());
    if (resultsTable_) resultsTable_->reloadData();
}

// ---- Controller ------------------------------------------------------------------------------

FovViewController::FovViewController(std::shared_ptr<Fov> plannerFov) : fovModel_(std::move(plannerFov)) {
    forPlanner_ = fovModel_ != nullptr;
    if (!fovModel_) fovModel_ = std::make_shared<Fov>();
}

std::shared_ptr<CameraCalculatorView> FovViewController::createCalculatorView() {
    return FovCalculatorView::create(addCameraButton(), addInverseFieldButton(), forPlanner_);
}

void FovViewController::loadView() {
    CameraCalculatorViewController::loadView();
    camera_ = fetchCurrentCamera();
    if (!forPlanner_) {
        Fov& m = *fovModel_;
        m.setSensorWidth(camera_ ? camera_->sensorSize().width() : 0);
        m.setSensorHeight(camera_ ? camera_->sensorSize().height() : 0);
        m.setFocalLength(CalculatorSettings::focalLengthForKey("fov_focalLength", 0.05f));
        m.setTeleconverter1(CalculatorSettings::floatForKey("fov_teleconverter", 1));
        m.setTeleconverter2(CalculatorSettings::floatForKey("fov_teleconverter2", 1));
        m.setSubjectDistance(CalculatorSettings::distanceForKey("fov_subjectDistance", 5));
        m.setIsPortrait(skyvelaUserDefaults().boolForKey("fov_isPortrait"));
    }
    auto self = std::dynamic_pointer_cast<FovViewController>(shared_from_this());
    fovView()->resultsTable()->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    fovView()->resultsTable()->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    fovView()->setIsPortrait(fovModel_->isPortrait());
}

void FovViewController::viewDidLoad() {
    CameraCalculatorViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("FoV calculator"))}});
    if (forPlanner_) {
        navigationItem().setLeftBarButtonItem(nullptr);
        std::weak_ptr<FovViewController> weak = std::dynamic_pointer_cast<FovViewController>(shared_from_this());
        navigationItem().setRightBarButtonItem(
            platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
                if (auto self = weak.lock()) self->doDone();
            }));
    }
}

void FovViewController::doDone() {
    if (presentingViewController() || navigationController()) {
        if (auto* nav = navigationController(); nav && nav->presentingViewController()) nav->dismissViewController(true);
        else dismissViewController(true);
    }
}

void FovViewController::viewWillAppear(bool animated) {
    CameraCalculatorViewController::viewWillAppear(animated);
    camera_ = fetchCurrentCamera();
    if (auto* bar = fovView()->tabBar()) bar->setActiveItem(nullptr);
    const bool fixed = camera_ && camera_->fixedFocalLength() > 0;
    fovModel_->setIsFixedFocalLength(fixed);
    if (fixed) {
        fovModel_->setFocalLength(camera_->fixedFocalLength() / 1000.0f);
        fovModel_->setTeleconverter1(1);
        fovModel_->setTeleconverter2(1);
    }
    fovView()->refreshInputValuesWithFovModel(*fovModel_);
    updateCameraValues();
}

void FovViewController::updateCameraValues() {
    if (auto* button = fovView()->cameraButton())
        button->setValueText(camera_ ? camera_->modelString() : platform::localizedString("calculator_no_camera", "Calculators"));
    // Without a usable camera the sensor stays as it was: no division by a zero sensor.
    if (camera_) {
        fovModel_->setSensorWidth(camera_->sensorSize().width());
        fovModel_->setSensorHeight(camera_->sensorSize().height());
    }
    reloadDataOnCameraChange();
}

void FovViewController::calculateResults() {
    if (!hasSensor() || !fovModel_->calculateFOVValues()) fovModel_->clearResults();
}

void FovViewController::reloadDataOnCameraChange() {
    calculateResults();
    fovView()->refreshOutputValuesWithFovModel(*fovModel_);
}

bool FovViewController::doCameraChange(platform::Control& sender) {
    if (!CameraCalculatorViewController::doCameraChange(sender)) return false;
    auto screen = calculatorScreenWithClassName("CameraSettingsViewController", "");
    if (auto detail = std::dynamic_pointer_cast<DetailViewController>(screen)) detail->setManagedObjectContexts(managedObjectContexts());
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
    return true;
}

std::int64_t FovViewController::defaultUserPage() { return skyvelaUserDefaults().integerForKey("fov_selectedPage"); }

void FovViewController::saveCurrentPage() {
    skyvelaUserDefaults().setInteger(fovView()->pageControl()->currentPage(), "fov_selectedPage");
    skyvelaUserDefaults().synchronize();
}

void FovViewController::saveUserDefaults() {
    CalculatorSettings::setFloat(fovModel_->focalLength(), "fov_focalLength");
    CalculatorSettings::setFloat(fovModel_->teleconverter1(), "fov_teleconverter");
    CalculatorSettings::setFloat(fovModel_->teleconverter2(), "fov_teleconverter2");
    CalculatorSettings::setFloat(fovModel_->subjectDistance(), "fov_subjectDistance");
    skyvelaUserDefaults().setBool(fovModel_->isPortrait(), "fov_isPortrait");
    skyvelaUserDefaults().synchronize();
}

std::shared_ptr<CalculatorInputValueViewController> FovViewController::controllerForKey(std::int64_t key) {
    const std::string title = fovView()->nameForKey(key);
    if (key == FovCalculatorView::KeyFocalLength) {
        if (camera_ && camera_->fixedFocalLength() != 0) {
            showCantChangeAlert("calculator_cant_change_focal_length");
            return nullptr;
        }
        return FocalLengthInputViewController::create(title, fovModel_->focalLength(), fovModel_->teleconverter1(),
                                                      fovModel_->teleconverter2(), camera_ ? camera_->cropFactor() : 1.0f,
                                                      static_cast<int>(skyvelaUserDefaults().integerForKey(kFocalLengthType)));
    }
    if (key == FovCalculatorView::KeySubjectDistance)
        return DistanceInputViewController::create(title, fovModel_->subjectDistance());
    return nullptr;
}

void FovViewController::inputPadHasSelectButton(KTCalculatorInputPad& pad, KTCalculatorInputPadButton& button) {
    CameraCalculatorViewController::inputPadHasSelectButton(pad, button);
    if (button.tag() != FovCalculatorView::KeyOrientation) return;
    fovModel_->setIsPortrait(!fovModel_->isPortrait());
    calculateResults();
    fovView()->setIsPortrait(fovModel_->isPortrait());
    fovView()->refreshInputValuesWithFovModel(*fovModel_);
    applyChangeWithoutPopover();
}

void FovViewController::refreshModelWithViewController(CalculatorInputValueViewController* popover) {
    if (!popover) return;
    if (auto* f = dynamic_cast<FocalLengthInputViewController*>(popover)) {
        if (CalculatorSettings::isUsableLength(f->focalLength())) fovModel_->setFocalLength(f->focalLength());
        fovModel_->setTeleconverter1(f->teleconverter1());
        fovModel_->setTeleconverter2(f->teleconverter2());
        skyvelaUserDefaults().setInteger(f->focalLengthType(), kFocalLengthType);
        skyvelaUserDefaults().synchronize();
    } else if (auto* d = dynamic_cast<DistanceInputViewController*>(popover)) {
        if (CalculatorSettings::isUsableLength(d->distance())) fovModel_->setSubjectDistance(d->distance());
    }
}

void FovViewController::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) {
    refreshModelWithViewController(&popover);
    calculateResults();
    fovView()->refreshInputValuesWithFovModel(*fovModel_);
    fovView()->refreshOutputValuesWithFovModel(*fovModel_);
    removeCalculatorInputViewController();
}

void FovViewController::applyChangeWithoutPopover() {
    calculateResults();
    fovView()->refreshInputValuesWithFovModel(*fovModel_);
    fovView()->refreshOutputValuesWithFovModel(*fovModel_);
    removeCalculatorInputViewController();
}

std::shared_ptr<platform::TableViewCell> FovViewController::directCellForRow(platform::TableView& tv, int row) {
    auto cell = std::dynamic_pointer_cast<CalculatorTableCell>(tv.dequeueReusableCellWithIdentifier("fovCell"));
    if (!cell) {
        cell = CalculatorTableCell::create(platform::TableViewCellStyle::Value1, "fovCell");
        cell->textLabel()->setFont(platform::Font::systemFont(15));
        cell->detailTextLabel()->setFont(platform::Font::systemFont(15));
        cell->textLabel()->setTextColor(uiColor(ColorConstants::tableTextColor()));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        cell->setUserInteractionEnabled(false);
    }
    const int r = std::clamp(row, 0, 5);
    cell->textLabel()->setText(fovView()->nameForKey(r + 3));
    const Fov& m = *fovModel_;
    const auto& f = formatter();
    std::string text;
    switch (r) {
        case 0: text = f.formatAngle(m.horizontalAov()); break;
        case 1: text = f.formatAngle(m.verticalAov()); break;
        case 2: text = f.formatAngle(m.diagonalAov()); break;
        case 3: text = f.formatDistance(m.horizontalFov()); break;
        case 4: text = f.formatDistance(m.verticalFov()); break;
        default: text = f.formatDistance(m.diagonalFov()); break;
    }
    cell->detailTextLabel()->setText(text);
    return cell;
}

std::shared_ptr<platform::TableViewCell> FovViewController::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                           const platform::IndexPath& path) {
    return directCellForRow(tv, path.row);
}

void FovViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    switch (item.tag()) {
        case FovCalculatorView::TabInverse:
            saveUserDefaults();
            DetailViewController::toggleToController("FovInverseViewController",
                                                     platform::localizedString("menu_qubos_fov_classic_inverse_title", "Common"), tag());
            break;
        case FovCalculatorView::TabAR:
            if (ARViewController::isHeightARConfigured()) showAR();
            else
                ARViewController::showConfigHeightARInViewController(
                    *this, std::dynamic_pointer_cast<HeightARViewControllerDelegate>(shared_from_this()));
            break;
        case FovCalculatorView::TabToDof:
            CalculatorSettings::setFloat(fovModel_->focalLength(), "dof_focalLength");
            CalculatorSettings::setFloat(fovModel_->teleconverter1(), "dof_teleconverter");
            CalculatorSettings::setFloat(fovModel_->teleconverter2(), "dof_teleconverter2");
            CalculatorSettings::setFloat(fovModel_->subjectDistance(), "dof_subjectDistance");
            skyvelaUserDefaults().synchronize();
            DetailViewController::toggleToController("DofClassicViewController",
                                                     platform::localizedString("menu_qubos_dof_classic_title", "Common"));
            break;
        default: showActionSheet(); break;
    }
}

void FovViewController::showAR() {
    if (!fovModel_) return;
    auto ar = FovARViewController::create(*fovModel_);
    ar->setDelegate(std::dynamic_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
    auto nav = platform::NavigationController::create(ar);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    presentViewController(nav, true);
}

void FovViewController::heightARViewControllerDidClose(platform::ViewController&) {
    ARViewController::setHeightArConfigured(true);
    std::weak_ptr<FovViewController> weak = std::dynamic_pointer_cast<FovViewController>(shared_from_this());
    platform::RunLoop::main().performAfterDelay(this, 1.0, [weak] {
        if (auto self = weak.lock()) self->showAR();
    });
}

void FovViewController::viewControllerDidCloseWithDone(platform::ViewController&, bool) {
    if (auto* bar = fovView() ? fovView()->tabBar() : nullptr) bar->setActiveItem(nullptr);
}

}  // namespace skyvela
