#include "calculators/fov/SubjectDistanceCalculatorViewController.h"

#include "ar/DofARViewController.h"

#include <cmath>

#include "calculators/frame/CalculatorSettings.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/CalculatorScreens.h"
#include "photo/inputs/DistanceInputViewController.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"

namespace skyvela {

// ---- Drawing ---------------------------------------------------------------------------------

SubjectDistanceCalculatorVisualView::SubjectDistanceCalculatorVisualView(platform::Rect frame) : CalculatorVisualView(frame) {
    setOpaque(false);
    setBackgroundColor(platform::Color::clearColor());
    image_ = platform::Image::named("fovSubjectDistance");
    label_ = platform::localizedString("fov_subject_distance_min_distance", "Calculators");
    minSubjectDistance_ = "--";
}

void SubjectDistanceCalculatorVisualView::refreshValue(std::optional<float> distance, const CameraValuesFormatter& f) {
    minSubjectDistance_ = distance && std::isfinite(*distance) ? f.formatDistance(*distance) : std::string("--");
    setNeedsDisplay();
}

void SubjectDistanceCalculatorVisualView::layoutSubviews() {
    CalculatorVisualView::layoutSubviews();
    if (!image_ || image_->size().width <= 0) return;
    const double w0 = image_->size().width, h0 = image_->size().height;
    const double W = bounds().width(), H = bounds().height();
    imageWidth_ = W * w0 / 680;
    imageHeight_ = h0 * imageWidth_ / w0;
    if (!DevicePlatform::isPortrait()) {
        imageHeight_ = H * (DevicePlatform::hasBigScreen() ? 0.5 : 0.7);
        imageWidth_ = w0 * imageHeight_ / h0;
    }
    setImageOrigin({(W - imageWidth_) / 2, (H - imageHeight_) / 2 - 8});
    setNeedsDisplay();
}

void SubjectDistanceCalculatorVisualView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    CalculatorVisualView::draw(ctx, rect);
    if (!image_ || imageWidth_ <= 0) return;
    const platform::Point o = imageOrigin();
    ctx.drawImage(*image_, {o.x, o.y, imageWidth_, imageHeight_});
    const double size = DevicePlatform::hasBigScreen() ? 15 : 13;
    drawLabel(ctx, label_, platform::Font::systemFont(size), minSubjectDistance_, platform::Font::boldSystemFont(size),
              {0, imageHeight_ + 20}, static_cast<float>(imageWidth_ - 30), 1);
}

// ---- View ------------------------------------------------------------------------------------

void SubjectDistanceCalculatorView::addCalculatorButtons() {
    for (std::int64_t key = 0; key < 4; ++key) addButtonForKey(key, key != KeyOrientation);
}

std::vector<std::shared_ptr<CameraCalculatorScrollPage>> SubjectDistanceCalculatorView::addScrollPages() {
    visualView_ = SubjectDistanceCalculatorVisualView::create({0, 0, 320, 240});
    return {addPageWithContent(visualView_)};
}

std::shared_ptr<SVTabBar> SubjectDistanceCalculatorView::addTabBar() {
    std::vector<std::shared_ptr<SVTabBarItem>> items{
        SVTabBarItem::create("tabDofClassic", TabToDof, platform::localizedString("tab_to_dof", "Calculators")),
        SVTabBarItem::create("tabToFov", TabToFov, platform::localizedString("tab_to_fov", "Calculators"))};
    if (ARViewController::isAvailableOnDevice())
        items.push_back(SVTabBarItem::create("tabAR", TabAR, platform::localizedString("tab_ar", "Common")));
    items.push_back(SVTabBarItem::create("tabAction", TabShare, platform::localizedString("tab_share", "Common")));
    return makeTabBar(std::move(items));
}

std::string SubjectDistanceCalculatorView::nameForKey(std::int64_t key) {
    static const char* const names[] = {"focal_length", "object_width", "object_height"};
    return platform::localizedString(key >= 0 && key <= 2 ? names[key] : "orientation", "Calculators");
}

std::string SubjectDistanceCalculatorView::imageNameForKey(std::int64_t key) {
    switch (key) {
        case KeyFocalLength: return "iconFocalLength";
        case KeyObjectWidth: return "iconFovHorizontalFov";
        case KeyObjectHeight: return "iconFovVerticalFov";
        default: return isPortrait_ ? "iconPortrait" : "iconLandscape";
    }
}

std::string SubjectDistanceCalculatorView::orientationValueText() const {
    return platform::localizedString(isPortrait_ ? "portrait" : "landscape", "Calculators");
}

void SubjectDistanceCalculatorView::updateInputTabsWithFovModel(const FovSubjectDistance& model) {
    KTCalculatorInputPad* pad = inputValuesPad();
    if (!pad || pad->buttons().size() < 4) return;
    auto& width = *pad->buttons()[1];
    auto& height = *pad->buttons()[2];
    if (model.objectWidth() >= model.objectHeight()) {
        width.setImage(platform::Image::named("iconFovHorizontalFov"), true);
        width.setIconRotationAngle(0);
        width.setIconOffset({0, 3});
        height.setImage(platform::Image::named("iconFovVerticalFov"), true);
        height.setIconRotationAngle(0);
        height.setIconOffset({0, 0});
    } else {
        width.setImage(platform::Image::named("iconFovVerticalFov"), true);
        width.setIconRotationAngle(-90);
        width.setIconOffset({0, 0});
        height.setImage(platform::Image::named("iconFovHorizontalFov"), true);
        height.setIconRotationAngle(90);
        height.setIconOffset({4, 0});
    }
    pad->buttons()[3]->setImage(platform::Image::named(imageNameForKey(KeyOrientation)), false);
}

void SubjectDistanceCalculatorView::refreshInputValuesWithModel(const FovSubjectDistance& model) {
    KTCalculatorInputPad* pad = inputValuesPad();
    if (!pad) return;
    if (auto* b = pad->buttonWithTag(KeyFocalLength)) {
        b->setValueText(formatter().formatFocalLength(model.focalLength() * model.teleconverter()));
        b->setButtonEnabled(!model.isFixedFocalLength());
    }
    if (auto* b = pad->buttonWithTag(KeyObjectWidth)) b->setValueText(formatter().formatDistance(model.objectWidth()));
    if (auto* b = pad->buttonWithTag(KeyObjectHeight)) b->setValueText(formatter().formatDistance(model.objectHeight()));
    if (auto* b = pad->buttonWithTag(KeyOrientation)) b->setValueText(orientationValueText());
}

void SubjectDistanceCalculatorView::refreshOutputValuesWithMinSubjectDistance(std::optional<float> distance) {
    if (visualView_) visualView_->refreshValue(distance, formatter());
}

// ---- Controller ------------------------------------------------------------------------------

std::shared_ptr<CameraCalculatorView> SubjectDistanceCalculatorViewController::createCalculatorView() {
    return SubjectDistanceCalculatorView::create(addCameraButton(), addInverseFieldButton());
}

void SubjectDistanceCalculatorViewController::loadView() {
    CameraCalculatorViewController::loadView();
    inputPadButtonPushed_ = -1;
}

void SubjectDistanceCalculatorViewController::viewDidLoad() {
    CameraCalculatorViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view",
                                           {{"screen_name", platform::PlistValue(std::string("Subject distance calculator"))}});
    model_ = std::make_shared<FovSubjectDistance>(
        0.0f, 0.0f, CalculatorSettings::focalLengthForKey("fov_subjectDistanceFocalLength", 0.05f),
        CalculatorSettings::floatForKey("fov_subjectDistanceTeleconverter", 1),
        CalculatorSettings::floatForKey("fov_subjectDistanceTeleconverter2", 1),
        CalculatorSettings::floatForKey("fov_subjectDistanceObjectWidth", 2),
        CalculatorSettings::floatForKey("fov_subjectDistanceObjectHeight", 2));
    model_->setIsPortrait(skyvelaUserDefaults().boolForKey("fov_subjectDistanceIsPortrait"));
    subjectView()->setIsPortrait(model_->isPortrait());
    subjectView()->updateInputTabsWithFovModel(*model_);
}

void SubjectDistanceCalculatorViewController::viewWillAppear(bool animated) {
    CameraCalculatorViewController::viewWillAppear(animated);
    camera_ = fetchCurrentCamera();
    const bool fixed = camera_ && camera_->fixedFocalLength() > 0;
    model_->setIsFixedFocalLength(fixed);
    if (fixed) {
        model_->setFocalLength(camera_->fixedFocalLength() / 1000.0f);
        model_->setTeleconverter1(1);
        model_->setTeleconverter2(1);
    }
    subjectView()->refreshInputValuesWithModel(*model_);
    updateCameraValues();
    if (auto* bar = subjectView()->tabBar()) bar->setActiveItem(nullptr);
}

void SubjectDistanceCalculatorViewController::updateCameraValues() {
    if (auto* button = subjectView()->cameraButton())
        button->setValueText(camera_ ? camera_->modelString() : platform::localizedString("calculator_no_camera", "Calculators"));
    model_->setSensorWidth(camera_ ? camera_->sensorSize().width() : 0);
    model_->setSensorHeight(camera_ ? camera_->sensorSize().height() : 0);
    reloadDataOnCameraChange();
}

void SubjectDistanceCalculatorViewController::reloadDataOnCameraChange() {
    minSubjectDistance_ = model_->calculateMinimumSubjectDistance();
    if (minSubjectDistance_ && !std::isfinite(*minSubjectDistance_)) minSubjectDistance_.reset();
    subjectView()->refreshOutputValuesWithMinSubjectDistance(minSubjectDistance_);
}

bool SubjectDistanceCalculatorViewController::doCameraChange(platform::Control& sender) {
    if (!CameraCalculatorViewController::doCameraChange(sender)) return false;
    auto screen = calculatorScreenWithClassName("CameraSettingsViewController", "");
    if (auto detail = std::dynamic_pointer_cast<DetailViewController>(screen)) detail->setManagedObjectContexts(managedObjectContexts());
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
    return true;
}

void SubjectDistanceCalculatorViewController::saveUserDefaults() {
    if (!model_) return;
    CalculatorSettings::setFloat(model_->focalLength(), "fov_subjectDistanceFocalLength");
    CalculatorSettings::setFloat(model_->teleconverter1(), "fov_subjectDistanceTeleconverter");
    CalculatorSettings::setFloat(model_->teleconverter2(), "fov_subjectDistanceTeleconverter2");
    CalculatorSettings::setFloat(model_->objectWidth(), "fov_subjectDistanceObjectWidth");
    CalculatorSettings::setFloat(model_->objectHeight(), "fov_subjectDistanceObjectHeight");
    skyvelaUserDefaults().setBool(model_->isPortrait(), "fov_subjectDistanceIsPortrait");
    skyvelaUserDefaults().synchronize();
}

std::shared_ptr<CalculatorInputValueViewController> SubjectDistanceCalculatorViewController::controllerForKey(std::int64_t key) {
    const std::string title = subjectView()->nameForKey(key);
    switch (key) {
        case SubjectDistanceCalculatorView::KeyFocalLength:
            if (camera_ && camera_->fixedFocalLength() != 0) {
                showCantChangeAlert("calculator_cant_change_focal_length");
                return nullptr;
            }
            return FocalLengthInputViewController::create(title, model_->focalLength(), model_->teleconverter1(),
                                                          model_->teleconverter2(), camera_ ? camera_->cropFactor() : 1.0f,
                                                          static_cast<int>(skyvelaUserDefaults().integerForKey(kFocalLengthType)));
        case SubjectDistanceCalculatorView::KeyObjectWidth: return DistanceInputViewController::create(title, model_->objectWidth());
        case SubjectDistanceCalculatorView::KeyObjectHeight:
            return DistanceInputViewController::create(title, model_->objectHeight());
        default: return nullptr;
    }
}

void SubjectDistanceCalculatorViewController::inputPadHasSelectButton(KTCalculatorInputPad& pad, KTCalculatorInputPadButton& button) {
    inputPadButtonPushed_ = button.tag();
    CameraCalculatorViewController::inputPadHasSelectButton(pad, button);
    if (button.tag() != SubjectDistanceCalculatorView::KeyOrientation) return;
    model_->setIsPortrait(!model_->isPortrait());
    subjectView()->setIsPortrait(model_->isPortrait());
    applyChange(nullptr);
}

void SubjectDistanceCalculatorViewController::refreshModelWithViewController(CalculatorInputValueViewController* popover) {
    if (!popover) return;
    if (auto* f = dynamic_cast<FocalLengthInputViewController*>(popover)) {
        if (CalculatorSettings::isUsableLength(f->focalLength())) model_->setFocalLength(f->focalLength());
        model_->setTeleconverter1(f->teleconverter1());
        model_->setTeleconverter2(f->teleconverter2());
        skyvelaUserDefaults().setInteger(f->focalLengthType(), kFocalLengthType);
        skyvelaUserDefaults().synchronize();
    } else if (auto* d = dynamic_cast<DistanceInputViewController*>(popover)) {
        if (!CalculatorSettings::isUsableLength(d->distance())) return;
        if (inputPadButtonPushed_ == SubjectDistanceCalculatorView::KeyObjectWidth) model_->setObjectWidth(d->distance());
        else model_->setObjectHeight(d->distance());
    }
}

void SubjectDistanceCalculatorViewController::applyChange(CalculatorInputValueViewController* popover) {
    refreshModelWithViewController(popover);
    subjectView()->updateInputTabsWithFovModel(*model_);
    reloadDataOnCameraChange();
    subjectView()->refreshInputValuesWithModel(*model_);
    removeCalculatorInputViewController();
}

void SubjectDistanceCalculatorViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    auto& d = skyvelaUserDefaults();
    switch (item.tag()) {
        case SubjectDistanceCalculatorView::TabAR:
            if (ARViewController::isHeightARConfigured()) showAR();
            else
                ARViewController::showConfigHeightARInViewController(
                    *this, std::dynamic_pointer_cast<HeightARViewControllerDelegate>(shared_from_this()));
            break;
        case SubjectDistanceCalculatorView::TabToFov:
            CalculatorSettings::setFloat(model_->focalLength(), "fov_focalLength");
            CalculatorSettings::setFloat(model_->teleconverter1(), "fov_teleconverter");
            CalculatorSettings::setFloat(model_->teleconverter2(), "fov_teleconverter2");
            // Only a distance there is is handed over.
            if (minSubjectDistance_) CalculatorSettings::setFloat(*minSubjectDistance_, "fov_subjectDistance");
            d.setBool(model_->isPortrait(), "fov_isPortrait");
            d.synchronize();
            DetailViewController::toggleToController("FovViewController",
                                                     platform::localizedString("menu_qubos_fov_classic_title", "Common"));
            break;
        case SubjectDistanceCalculatorView::TabToDof:
            CalculatorSettings::setFloat(model_->focalLength(), "dof_focalLength");
            CalculatorSettings::setFloat(model_->teleconverter1(), "dof_teleconverter");
            CalculatorSettings::setFloat(model_->teleconverter2(), "dof_teleconverter2");
            if (minSubjectDistance_) CalculatorSettings::setFloat(*minSubjectDistance_, "dof_subjectDistance");
            d.synchronize();
            DetailViewController::toggleToController("DofClassicViewController",
                                                     platform::localizedString("menu_qubos_dof_classic_title", "Common"));
            break;
        default: showActionSheet(); break;
    }
}

void SubjectDistanceCalculatorViewController::showAR() {
    const std::optional<float> distance = model_ ? model_->calculateMinimumSubjectDistance() : std::nullopt;
    if (!distance) return;
    auto ar = DofARViewController::createWithDistance(*distance);
    ar->setDelegate(std::dynamic_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
    auto nav = platform::NavigationController::create(ar);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    presentViewController(nav, true);
}

void SubjectDistanceCalculatorViewController::heightARViewControllerDidClose(platform::ViewController&) {
    ARViewController::setHeightArConfigured(true);
    std::weak_ptr<SubjectDistanceCalculatorViewController> weak =
        std::dynamic_pointer_cast<SubjectDistanceCalculatorViewController>(shared_from_this());
    platform::RunLoop::main().performAfterDelay(this, 1.0, [weak] {
        if (auto self = weak.lock()) self->showAR();
    });
}

void SubjectDistanceCalculatorViewController::viewControllerDidCloseWithDone(platform::ViewController&, bool) {
    if (auto* bar = subjectView() ? subjectView()->tabBar() : nullptr) bar->setActiveItem(nullptr);
}

}  // namespace skyvela
