#include "calculators/match/EquivalentFocalLengthViewController.h"

#include <cmath>

#include "calculators/cameras/CameraSettingsViewController.h"
#include "calculators/frame/CalculatorSettings.h"
#include "calculators/frame/CalculatorTableCell.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/ApertureManager.h"
#include "photo/inputs/ApertureInputViewController.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "planner/calculators/CameraMapCalculator.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "shell/SkyvelaAppDelegate.h"
#include "shell/StoreCameraSource.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
std::string cameraTitle(int n) {
    return platform::localizedString("settings_camera_model_field", "Common") + " " + std::to_string(n);
}
}  // namespace

// ---- View ------------------------------------------------------------------------------------

void EquivalentFocalLengthView::addCalculatorButtons() {
    for (std::int64_t key = 0; key < 3; ++key) addButtonForKey(key);
}

std::vector<std::shared_ptr<CameraCalculatorScrollPage>> EquivalentFocalLengthView::addScrollPages() {
    auto page = CameraCalculatorScrollPage::create({0, 0, 300, 300});
    auto makeTable = [] {
        auto t = SVTableView::create({0, 0, 300, 300});
        t->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        t->setBackgroundColor(platform::Color::clearColor());
        t->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
        return t;
    };
    camera1ResultsTable_ = makeTable();
    camera1ResultsTable_->setFrame(page->bounds());
    page->addSubview(camera1ResultsTable_);
    if (DevicePlatform::supportsLandscape()) {
        camera2ResultsTable_ = makeTable();
        separator_ = platform::View::create({0, 0, 1, 300});
        separator_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
        page->addSubview(camera2ResultsTable_);
        page->addSubview(separator_);
    }
    scrollView()->addSubview(page);
    return {page};
}

std::shared_ptr<SVTabBar> EquivalentFocalLengthView::addTabBar() {
    return makeTabBar({SVTabBarItem::create("tabAction", 0, platform::localizedString("tab_share", "Common"))});
}

double EquivalentFocalLengthView::tableHeight() {
    int rows = camera1ResultsTable_ ? camera1ResultsTable_->numberOfRowsInSection(0) : 0;
    if (camera2ResultsTable_) rows = std::max(rows, camera2ResultsTable_->numberOfRowsInSection(0));
    return 32 + 31.0 * rows;
}

std::string EquivalentFocalLengthView::nameForKey(std::int64_t key) {
    static const char* const names[] = {"focal_length", "aperture", "subject_distance"};
    if (key >= 0 && key <= 2) return platform::localizedString(names[key], "Calculators");
    return cameraTitle(2);
}

std::string EquivalentFocalLengthView::imageNameForKey(std::int64_t key) {
    static const char* const images[] = {"iconFocalLength", "iconAperture", "iconSubjectDistance"};
    return key >= 0 && key <= 2 ? images[key] : "iconCamera";
}

void EquivalentFocalLengthView::fitAllResultsInColumnsWithMargin(double margin) {
    CameraCalculatorView::fitAllResultsInColumnsWithMargin(margin);
    if (scrollPages().empty()) return;
    auto& page = *scrollPages().front();
    const double Wp = page.bounds().width(), Hp = page.bounds().height();
    const double top = DevicePlatform::hasBigScreen() ? (DevicePlatform::isPortrait() ? 50 : 40) : 0;
    const double w = (Wp - 10) / 2 - 20, h = std::min(Hp - top, tableHeight());
    camera1ResultsTable_->setFrame({10, top, w, h});
    if (camera2ResultsTable_) {
        camera2ResultsTable_->setFrame({(Wp - 10) / 2 + 20, top, w, h});
        camera2ResultsTable_->setHidden(false);
        separator_->setFrame({Wp / 2, top, 1, h});
        separator_->setHidden(false);
    }
}

void EquivalentFocalLengthView::fitAllResultsInRowsWithMargin(double margin) {
    if (DevicePlatform::supportsLandscape()) fitAllResultsInColumnsWithMargin(margin);
    else CameraCalculatorView::fitAllResultsInRowsWithMargin(margin);
}

void EquivalentFocalLengthView::layoutResultsInPagesWithMargin(double m) {
    CameraCalculatorView::layoutResultsInPagesWithMargin(m);
    if (scrollPages().empty()) return;
    auto& page = *scrollPages().front();
    const double Wp = page.bounds().width(), Hp = page.bounds().height();
    const double y = m == 0 ? 1 : m;
    camera1ResultsTable_->setFrame({m, y, Wp - 2 * m, Hp - y});
    camera1ResultsTable_->setTableFooterView(platform::View::create({0, 0, 1, m == 0 ? 10 : m}));
    if (camera2ResultsTable_) camera2ResultsTable_->setHidden(true);
    if (separator_) separator_->setHidden(true);
}

void EquivalentFocalLengthView::refreshInputValuesWithModel(const EquivalentFocalLength& model) {
    KTCalculatorInputPad* pad = inputValuesPad();
    if (!pad) return;
    if (auto* b = pad->buttonWithTag(0)) {
        b->setValueText(formatter().formatFocalLength(model.focalLength() * model.teleconverter()));
        b->setButtonEnabled(!model.isCamera1FixedFocalLength());
    }
    if (auto* b = pad->buttonWithTag(1)) {
        b->setValueText(formatter().formatAperture(static_cast<float>(model.aperture().fstop())));
        b->setButtonEnabled(!model.isCamera1FixedAperture());
    }
    if (auto* b = pad->buttonWithTag(2)) b->setValueText(formatter().formatDistance(model.subjectDistance()));
}

void EquivalentFocalLengthView::reloadDataWithModel() {
    if (camera1ResultsTable_) camera1ResultsTable_->reloadData();
    if (camera2ResultsTable_) camera2ResultsTable_->reloadData();
}

// ---- Controller ------------------------------------------------------------------------------

EquivalentFocalLengthViewController::EquivalentFocalLengthViewController() {
    setAddInverseFieldButton(true);
    model_ = std::make_shared<EquivalentFocalLength>(
        SensorSize(0, 0), SensorSize(0, 0), 0.0f, 0.0f, CalculatorSettings::focalLengthForKey("equivalentFocalLength_FocalLength", 0.05f),
        CalculatorSettings::floatForKey("equivalentFocalLength_Teleconverter", 1),
        CalculatorSettings::floatForKey("equivalentFocalLength_Teleconverter2", 1),
        ApertureManager::sharedInstance().apertureForStop(CalculatorSettings::floatForKey("equivalentFocalLength_Aperture", 8)),
        CalculatorSettings::distanceForKey("equivalentFocalLength_SubjectDistance", 5));
}

std::shared_ptr<CameraCalculatorView> EquivalentFocalLengthViewController::createCalculatorView() {
    return EquivalentFocalLengthView::create(addCameraButton(), addInverseFieldButton());
}

void EquivalentFocalLengthViewController::loadView() {
    CameraCalculatorViewController::loadView();
    auto* v = matchView();
    auto self = std::dynamic_pointer_cast<EquivalentFocalLengthViewController>(shared_from_this());
    std::weak_ptr<EquivalentFocalLengthViewController> weak = self;
    if (auto* second = v->freeFieldButton()) {
        second->setTitleText(cameraTitle(2));
        second->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& sender) {
            if (auto s = weak.lock()) s->doCameraChange(sender);
        });
        second->setValueText(skyvelaUserDefaults().stringForKey(kUserDefaultsCamera2Model).value_or(""));
    }
    if (auto* first = v->cameraButton()) {
        first->setTitleText(cameraTitle(1));
        first->setValueText(AbstractCamera::currentCameraModel().value_or(""));
    }
    for (auto* table : {v->camera1ResultsTable(), v->camera2ResultsTable()}) {
        if (!table) continue;
        table->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
        table->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    }
}

void EquivalentFocalLengthViewController::viewDidLoad() {
    CameraCalculatorViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view",
                                           {{"screen_name", platform::PlistValue(std::string("Focal length match calculator"))}});
    reloadCameras();
}

void EquivalentFocalLengthViewController::reloadCameras() {
    camera1_ = fetchCurrentCamera();
    if (auto* first = matchView()->cameraButton())
        first->setValueText(camera1_ ? camera1_->modelString() : platform::localizedString("calculator_no_camera", "Calculators"));
    updateCamera1Model();
    auto& d = skyvelaUserDefaults();
    camera2_.reset();
    if (auto stored = d.objectForKey(kUserDefaultsCamera2))
        camera2_ = StoreCameraSource::cameraWithId(*stored, managedObjectContexts());
    // A second camera without a usable sensor matches nothing.
    const bool secondStored = camera2_.has_value();
    if (!CameraMapCalculator::isUsableCamera(camera2_)) camera2_.reset();
    if (!camera2_ && !secondStored && camera1_) {
        // The stored second camera is gone: the current one, written back.
        camera2_ = camera1_;
        d.setObject(camera1_->cameraId(), kUserDefaultsCamera2);
        d.setObject(platform::PlistValue(camera1_->modelString()), kUserDefaultsCamera2Model);
        d.synchronize();
    }
    if (auto* second = matchView()->freeFieldButton(); second && !camera2_)
        second->setValueText(platform::localizedString("calculator_no_camera", "Calculators"));
    updateCamera2Model();
    calculateMatch();
    matchView()->refreshInputValuesWithModel(*model_);
    matchView()->reloadDataWithModel();
}

void EquivalentFocalLengthViewController::calculateMatch() {
    model_->calculateMatch();
    if (!camera1_ || !camera2_) model_->clearMatch();
}

void EquivalentFocalLengthViewController::updateCamera1Model() {
    if (!camera1_) return;
    model_->setCircleOfConfusionCamera1(camera1_->coc());
    model_->setCameraSensor1(camera1_->sensorSize());
    model_->setIsCamera1FixedAperture(camera1_->fixedAperture() > 0);
    if (camera1_->fixedAperture() > 0) model_->setAperture(ApertureManager::sharedInstance().apertureForStop(camera1_->fixedAperture()));
    model_->setIsCamera1FixedFocalLength(camera1_->fixedFocalLength() > 0);
    if (camera1_->fixedFocalLength() > 0) {
        model_->setFocalLength(camera1_->fixedFocalLength() / 1000.0f);
        model_->setTeleconverter1(1);
        model_->setTeleconverter2(1);
    }
}

void EquivalentFocalLengthViewController::updateCamera2Model() {
    if (!camera2_) return;
    if (auto* second = matchView()->freeFieldButton()) second->setValueText(camera2_->modelString());
    model_->setCircleOfConfusionCamera2(camera2_->coc());
    model_->setCameraSensor2(camera2_->sensorSize());
    model_->setIsCamera2FixedAperture(camera2_->fixedAperture() > 0);
    model_->setIsCamera2FixedFocalLength(camera2_->fixedFocalLength() > 0);
}

bool EquivalentFocalLengthViewController::doCameraChange(platform::Control& sender) {
    if (!CameraCalculatorViewController::doCameraChange(sender)) return false;
    // The camera button's picker writes the current camera, the second button's the second
    // camera's own keys; either choice is read back when the picker reports it.
    const bool second = &sender == matchView()->freeFieldButton();
    auto picker = second ? CameraSettingsViewController::create(std::string(kUserDefaultsCamera2),
                                                               std::string(kUserDefaultsCamera2Model))
                         : CameraSettingsViewController::create();
    picker->setDelegate(std::static_pointer_cast<CheckmarkTableViewControllerDelegate>(
        std::static_pointer_cast<EquivalentFocalLengthViewController>(shared_from_this())));
    if (managedObjectContexts()) picker->setManagedObjectContexts(managedObjectContexts());
    if (auto* nav = navigationController()) nav->pushViewController(picker, true);
    return true;
}

void EquivalentFocalLengthViewController::saveUserDefaults() {
    CalculatorSettings::setFloat(model_->focalLength(), "equivalentFocalLength_FocalLength");
    CalculatorSettings::setFloat(model_->teleconverter1(), "equivalentFocalLength_Teleconverter");
    CalculatorSettings::setFloat(model_->teleconverter2(), "equivalentFocalLength_Teleconverter2");
    CalculatorSettings::setFloat(static_cast<float>(model_->aperture().fstop()), "equivalentFocalLength_Aperture");
    CalculatorSettings::setFloat(model_->subjectDistance(), "equivalentFocalLength_SubjectDistance");
    skyvelaUserDefaults().synchronize();
}

std::shared_ptr<CalculatorInputValueViewController> EquivalentFocalLengthViewController::controllerForKey(std::int64_t key) {
    const std::string title = matchView()->nameForKey(key);
    switch (key) {
        case 0:
            if (model_->isCamera1FixedFocalLength()) {
                showCantChangeAlert("calculator_cant_change_focal_length");
                return nullptr;
            }
            return FocalLengthInputViewController::create(title, model_->focalLength(), model_->teleconverter1(),
                                                          model_->teleconverter2(), camera1_ ? camera1_->cropFactor() : 1.0f,
                                                          static_cast<int>(skyvelaUserDefaults().integerForKey(kFocalLengthType)));
        case 1:
            if (model_->isCamera1FixedAperture()) {
                showCantChangeAlert("calculator_cant_change_aperture");
                return nullptr;
            }
            return ApertureInputViewController::create(title, model_->aperture());
        case 2: return DistanceInputViewController::create(title, model_->subjectDistance());
        default: return nullptr;
    }
}

void EquivalentFocalLengthViewController::refreshModelWithViewController(CalculatorInputValueViewController* popover) {
    if (!popover) return;
    if (auto* f = dynamic_cast<FocalLengthInputViewController*>(popover)) {
        if (CalculatorSettings::isUsableLength(f->focalLength())) model_->setFocalLength(f->focalLength());
        model_->setTeleconverter1(f->teleconverter1());
        model_->setTeleconverter2(f->teleconverter2());
        skyvelaUserDefaults().setInteger(f->focalLengthType(), kFocalLengthType);
        skyvelaUserDefaults().synchronize();
    } else if (auto* a = dynamic_cast<ApertureInputViewController*>(popover)) {
        if (a->aperture().fstop() > 0) model_->setAperture(a->aperture());
    } else if (auto* d = dynamic_cast<DistanceInputViewController*>(popover)) {
        if (CalculatorSettings::isUsableLength(d->distance())) model_->setSubjectDistance(d->distance());
    }
}

void EquivalentFocalLengthViewController::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) {
    refreshModelWithViewController(&popover);
    calculateMatch();
    matchView()->refreshInputValuesWithModel(*model_);
    matchView()->reloadDataWithModel();
    removeCalculatorInputViewController();
}

void EquivalentFocalLengthViewController::viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) {
    CameraCalculatorViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<EquivalentFocalLengthViewController> weak =
        std::dynamic_pointer_cast<EquivalentFocalLengthViewController>(shared_from_this());
    coordinator.animateAlongsideTransition([weak] {
        if (auto self = weak.lock(); self && self->cameraCalculatorView()) self->matchView()->reloadDataWithModel();
    });
}

// ---- Tables ----------------------------------------------------------------------------------

bool EquivalentFocalLengthViewController::shouldUseOneTableOnly() const {
    return !DevicePlatform::hasBigScreen() && DevicePlatform::isPortrait();
}

int EquivalentFocalLengthViewController::cameraForTable(platform::TableView& tv, int section) const {
    if (shouldUseOneTableOnly()) return section == 0 ? 1 : 2;
    return &tv == matchView()->camera2ResultsTable() ? 2 : 1;
}

int EquivalentFocalLengthViewController::rowsForCamera(int camera) const {
    if (camera == 1) return 6;
    return model_->isCamera2FixedFocalLength() || model_->isCamera2FixedAperture() ? 1 : 10;
}

int EquivalentFocalLengthViewController::numberOfSectionsInTableView(platform::TableView& tv) {
    return shouldUseOneTableOnly() && &tv == matchView()->camera1ResultsTable() ? 2 : 1;
}

int EquivalentFocalLengthViewController::tableViewNumberOfRowsInSection(platform::TableView& tv, int section) {
    if (shouldUseOneTableOnly() && &tv == matchView()->camera2ResultsTable()) return 0;
    return rowsForCamera(cameraForTable(tv, section));
}

std::optional<double> EquivalentFocalLengthViewController::tableViewHeightForRowAtIndexPath(platform::TableView& tv,
                                                                                           const platform::IndexPath& path) {
    const int camera = cameraForTable(tv, path.section);
    return camera == 2 && rowsForCamera(2) == 1 ? 62.0 : 31.0;
}

std::optional<double> EquivalentFocalLengthViewController::tableViewHeightForHeaderInSection(platform::TableView& tv, int section) {
    return tableViewNumberOfRowsInSection(tv, section) > 0 ? 32.0 : 0.0;
}

std::shared_ptr<platform::View> EquivalentFocalLengthViewController::tableViewViewForHeaderInSection(platform::TableView& tv,
                                                                                                    int section) {
    auto* table = dynamic_cast<SVTableView*>(&tv);
    if (!table || tableViewNumberOfRowsInSection(tv, section) == 0) return nullptr;
    auto header = table->tableViewSectionHeaderForHeight(32);
    const int camera = cameraForTable(tv, section);
    auto* button = camera == 1 ? matchView()->cameraButton() : matchView()->freeFieldButton();
    header->titleLabel()->setText(button ? button->valueText() : std::string());
    if (!shouldUseOneTableOnly() || DevicePlatform::supportsLandscape()) {
        header->setCornerRadius(16);
        header->setClipsToBounds(true);
    }
    return header;
}

std::shared_ptr<platform::TableViewCell> EquivalentFocalLengthViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<CalculatorTableCell>(tv.dequeueReusableCellWithIdentifier("classicDofCell"));
    if (!cell) {
        cell = CalculatorTableCell::create(platform::TableViewCellStyle::Value1, "classicDofCell");
        cell->setUserInteractionEnabled(false);
        cell->textLabel()->setTextColor(uiColor(ColorConstants::tableTextColor()));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    }
    cell->textLabel()->setNumberOfLines(1);
    cell->detailTextLabel()->setFont(platform::Font::systemFont(15));
    cell->textLabel()->setFont(platform::Font::systemFont(15));
    cell->detailTextLabel()->setAdjustsFontSizeToFitWidth(true);
    cell->detailTextLabel()->setMinimumScaleFactor(2.0 / 3.0);
    cell->setDrawSeparatorLine(true);
    const auto& f = formatter();
    const FocalLengthMatch& m = model_->match();
    const int camera = cameraForTable(tv, path.section);
    auto setRow = [&](const char* title, const std::string& value) {
        cell->textLabel()->setText(platform::localizedString(title, "Calculators"));
        cell->detailTextLabel()->setText(value);
    };
    auto distance = [&](float v) { return f.formatDistance(v, true, true); };
    if (camera == 1) {
        switch (path.row) {
            case 0: setRow("fov_horizontal_aov", f.formatAngle(m.camera1Fov.horizontalAov())); break;
            case 1: setRow("fov_vertical_aov", f.formatAngle(m.camera1Fov.verticalAov())); break;
            case 2: setRow("fov_diagonal_aov", f.formatAngle(m.camera1Fov.diagonalAov())); break;
            case 3: setRow("dof_near_limit", distance(m.camera1Dof.dofNearLimit())); break;
            case 4: setRow("dof_far_limit", distance(m.camera1Dof.dofFarLimit())); break;
            default:
                setRow("dof_total_dof", distance(m.camera1Dof.depthOfField()));
                if (shouldUseOneTableOnly()) cell->setDrawSeparatorLine(false);
                break;
        }
        return cell;
    }
    if (rowsForCamera(2) == 1) {
        cell->textLabel()->setNumberOfLines(2);
        setRow(model_->isCamera2FixedFocalLength() ? "calculator_cant_change_focal_length" : "calculator_cant_change_aperture", "");
        return cell;
    }
    if (path.row <= 3) {
        cell->textLabel()->setFont(platform::Font::boldSystemFont(15));
        cell->detailTextLabel()->setFont(platform::Font::boldSystemFont(15));
    }
    const Fov fov2 = m.camera2Fov.value_or(Fov());
    const Dof dof2 = m.camera2Dof.value_or(Dof());
    switch (path.row) {
        case 0: setRow("fov_focal_match_horizontal", f.formatFocalLength(m.horizontal, true)); break;
        case 1: setRow("fov_focal_match_vertical", f.formatFocalLength(m.vertical, true)); break;
        case 2: setRow("fov_focal_match_diagonal", f.formatFocalLength(m.diagonal, true)); break;
        case 3: setRow("aperture", f.formatAperture(m.fstop)); break;
        case 4: setRow("fov_horizontal_aov", f.formatAngle(fov2.horizontalAov())); break;
        case 5: setRow("fov_vertical_aov", f.formatAngle(fov2.verticalAov())); break;
        case 6: setRow("fov_diagonal_aov", f.formatAngle(fov2.diagonalAov())); break;
        case 7: setRow("dof_near_limit", distance(dof2.dofNearLimit())); break;
        case 8: setRow("dof_far_limit", distance(dof2.dofFarLimit())); break;
        default: setRow("dof_total_dof", distance(dof2.depthOfField())); break;
    }
    return cell;
}

}  // namespace skyvela
