#include "calculators/night/NightSpotStarsCalculatorViewController.h"

#include <algorithm>
#include <cmath>

#include "calculators/cameras/CameraSettingsViewController.h"
#include "calculators/frame/CalculatorSettings.h"
#include "calculators/night/MinDeclinationInputViewController.h"
#include "calculators/night/SpotStarsAccurcyInputViewController.h"
#include "calculators/night/SpotStarsLocationARViewController.h"
#include "calculators/timer/TimerViewController.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/calculators/CalculatorScreens.h"
#include "photo/ApertureManager.h"
#include "photo/inputs/ApertureInputViewController.h"
#include "photo/inputs/FocalLengthInputViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Font.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr double kRowUnit = 31;
constexpr double kTextInset = 15;
constexpr double kPanelInset = 17;

}  // namespace

// ---- Results row -----------------------------------------------------------------------------

void SpotStarCalculatorCell::setUp() {
    CalculatorTableCell::setUp();
    subDetailLabel_ = platform::Label::create();
    subDetailLabel_->setBackgroundColor(platform::Color::clearColor());
    subDetailLabel_->setNumberOfLines(0);
    addSubview(subDetailLabel_);
}

void SpotStarCalculatorCell::layoutSubviews() {
    CalculatorTableCell::layoutSubviews();
    // The texts keep clear of a phone's notch on its side (the cell itself spans the table).
    const platform::EdgeInsets safe = safeAreaInsets();
    const double x = safe.left, w = std::max(0.0, bounds().width() - safe.left - safe.right), h = bounds().height();
    const double e = subDetailLabel_->sizeThatFits({w - 2 * kTextInset, 10000}).height;
    platform::Label* title = textLabel();
    const platform::Size s = title->sizeThatFits({w, 10000});
    const double y = (h - (s.height + 4 + e)) / 2;
    title->setFrame({x + kTextInset, y, s.width, s.height});
    platform::Label* value = detailTextLabel();
    // On the title's line: as high as the title, whatever height the cell's own layout gave it.
    value->setFrame({x + w / 2 - kTextInset, y, w / 2, s.height});
    value->setTextAlignment(platform::TextAlignment::Right);
    subDetailLabel_->setFrame({x + kTextInset, y + s.height + 4, w - 2 * kTextInset, e});
}

// ---- View ------------------------------------------------------------------------------------

void NightSpotStarsCalculatorView::setUp() {
    CameraCalculatorView::setUp();
    maxExposureTimePanel_ = platform::View::create({0, 0, 320, 40});
    maxExposureTimePanel_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    panelLabel_ = platform::Label::create(platform::Rect{kPanelInset, 0, 320 - 2 * kPanelInset, 40});
    panelLabel_->setBackgroundColor(platform::Color::clearColor());
    panelLabel_->setTextColor(platform::Color(1, 1, 1));
    panelLabel_->setFont(platform::Font::boldSystemFont(17));
    panelLabel_->setText(calculators("night_spot_star_max_exposure_time"));
    panelLabel_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    panelLabel_->setTextAlignment(platform::TextAlignment::Center);
    maxExposureTimePanel_->addSubview(panelLabel_);
    addSubview(maxExposureTimePanel_);
}

void NightSpotStarsCalculatorView::addCalculatorButtons() {
    addButtonForKey(KeyFocalLength);
    addButtonForKey(KeyAperture);
    addButtonForKey(KeyDeclination);
    addButtonForKey(KeyAccuracy, false);
}

std::vector<std::shared_ptr<CameraCalculatorScrollPage>> NightSpotStarsCalculatorView::addScrollPages() {
    resultsTable_ = makeResultsTable();
    return {addPageWithContent(resultsTable_)};
}

std::shared_ptr<SVTabBar> NightSpotStarsCalculatorView::addTabBar() {
    std::vector<std::shared_ptr<SVTabBarItem>> items;
    if (ARViewController::isAvailableOnDevice())
        items.push_back(SVTabBarItem::create("tabAR", TabAR, platform::localizedString("tab_ar", "Common")));
    items.push_back(SVTabBarItem::create("iconTimer", TabTimer, platform::localizedString("menu_qubos_timer", "Common")));
    items.push_back(SVTabBarItem::create("tabAction", TabShare, platform::localizedString("tab_share", "Common")));
    return makeTabBar(std::move(items));
}

double NightSpotStarsCalculatorView::tableHeight() {
    if (!resultsTable_) return 0;
    const int rows = resultsTable_->numberOfRowsInSection(0);
    double rowHeight = resultsTable_->rowHeight();
    if (auto d = resultsTable_->tableDelegate())
        if (auto h = d->tableViewHeightForRowAtIndexPath(*resultsTable_, {0, 0})) rowHeight = *h;
    return rows * rowHeight;
}

std::string NightSpotStarsCalculatorView::nameForKey(std::int64_t key) {
    switch (key) {
        case KeyFocalLength: return calculators("focal_length");
        case KeyAperture: return calculators("aperture");
        case KeyDeclination: return calculators("star_declination");
        default: return calculators("night_spot_stars_accuracy");
    }
}

std::string NightSpotStarsCalculatorView::imageNameForKey(std::int64_t key) {
    switch (key) {
        case KeyFocalLength: return "iconFocalLength";
        case KeyAperture: return "iconAperture";
        case KeyDeclination: return "iconDeclination";
        default: return "iconSpotStarsAccuracyAccurate";
    }
}

void NightSpotStarsCalculatorView::refreshInputValues(const SpotStarsModel& model) {
    KTCalculatorInputPad* pad = inputValuesPad();
    if (!pad) return;
    if (auto* b = pad->buttonWithTag(KeyFocalLength)) {
        b->setValueText(formatter().formatFocalLength(model.focalLength() * model.teleconverter(), true));
        b->setButtonEnabled(!model.isFixedFocalLength());
    }
    if (auto* b = pad->buttonWithTag(KeyAperture)) {
        b->setValueText(formatter().formatAperture(static_cast<float>(model.aperture().fstop())));
        b->setButtonEnabled(!model.isFixedAperture());
    }
    if (auto* b = pad->buttonWithTag(KeyDeclination)) b->setValueText(formatter().formatAngle(model.declination()));
    if (auto* b = pad->buttonWithTag(KeyAccuracy)) {
        b->setValueText(SpotStarsAccurcyInputViewController::stringForAccuracy(model.accuracy()));
        b->setImage(platform::Image::named(model.accuracy() != 0 ? "iconSpotStarsAccuracyAccurate"
                                                                 : "iconSpotStarsAccuracyDefault"),
                    false);
    }
}

void NightSpotStarsCalculatorView::refreshOutputValues() {
    if (resultsTable_) resultsTable_->reloadData();
}

void NightSpotStarsCalculatorView::layoutSubviews() {
    CameraCalculatorView::layoutSubviews();
    const platform::Rect cameraFrame = cameraButton() ? cameraButton()->frame() : buttonFrame();
    maxExposureTimePanel_->setFrame({cameraFrame.x(), getValuesPadMaxY() + 1, cameraFrame.width(), cameraFrame.height()});
    panelLabel_->setFrame({kPanelInset, 0, cameraFrame.width() - 2 * kPanelInset, cameraFrame.height()});
    auto* sv = scrollView();
    const double lost = maxExposureTimePanel_->frame().height() + 1;
    platform::Rect f = sv->frame();
    f.origin.y = maxExposureTimePanel_->frame().maxY();
    f.size.height = std::max(0.0, f.height() - lost);
    sv->setFrame(f);
    sv->setContentSize({f.width(), f.height()});
    if (scrollPages().empty()) return;
    auto& page = *scrollPages().front();
    const platform::Size screen = platform::Screen::main().bounds().size;
    const bool phone = !DevicePlatform::hasBigScreen();
    const bool portrait = DevicePlatform::isPortrait();
    const bool squat = screen.width > 0 && std::max(screen.width, screen.height) / std::min(screen.width, screen.height) <= 1.5;
    if (phone && (!portrait || squat)) {
        page.setFrame(sv->bounds());
    } else {
        // The frame placed the page for the taller scroll view.
        platform::Rect p = page.frame();
        p.size.height = std::max(0.0, p.height() - lost);
        page.setFrame(p);
    }
    auto content = page.content();
    if (!content) return;
    if (DevicePlatform::hasBigScreen()) {
        // The table keeps the frame's insets on a big screen, in the shorter page.
        platform::Rect t = content->frame();
        t.size.height = std::max(0.0, t.height() - lost);
        content->setFrame(t);
    } else {
        content->setFrame(page.bounds());
    }
}

// ---- Controller ------------------------------------------------------------------------------

void NightSpotStarsCalculatorViewController::migrateStoredDeclination() {
    auto& d = skyvelaUserDefaults();
    if (d.boolForKey(kCheckedDeclinationKey)) return;
    if (d.objectForKey(kDeclinationKey) && d.floatForKey(kDeclinationKey) == 35.0f) d.setFloat(0, kDeclinationKey);
    d.setBool(true, kCheckedDeclinationKey);
    d.synchronize();
}

float NightSpotStarsCalculatorViewController::clampedDeclination(float degrees) {
    if (std::isnan(degrees)) return 0;
    return std::clamp(degrees, -kMaximumDeclination, kMaximumDeclination);
}

NightSpotStarsCalculatorViewController::NightSpotStarsCalculatorViewController() {
    migrateStoredDeclination();
    spotStarsModel_ = std::make_shared<SpotStarsModel>();
    spotStarsModel_->setDeclination(clampedDeclination(spotStarsModel_->declination()));
    if (!CalculatorSettings::isUsableLength(spotStarsModel_->focalLength())) spotStarsModel_->setFocalLength(0.024f);
}

std::shared_ptr<CameraCalculatorView> NightSpotStarsCalculatorViewController::createCalculatorView() {
    return NightSpotStarsCalculatorView::create(addCameraButton(), addInverseFieldButton());
}

void NightSpotStarsCalculatorViewController::loadView() {
    CameraCalculatorViewController::loadView();
    auto self = std::dynamic_pointer_cast<NightSpotStarsCalculatorViewController>(shared_from_this());
    auto* table = spotStarsView()->resultsTable();
    table->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
}

void NightSpotStarsCalculatorViewController::viewDidLoad() {
    CameraCalculatorViewController::viewDidLoad();
    platform::Analytics::shared().logEvent("screen_view",
                                           {{"screen_name", platform::PlistValue(std::string("Spot stars calculator"))}});
}

void NightSpotStarsCalculatorViewController::viewWillAppear(bool animated) {
    CameraCalculatorViewController::viewWillAppear(animated);
    clearBarSelection();
    camera_ = fetchCurrentCamera();
    SpotStarsModel& m = *spotStarsModel_;
    const bool fixedAperture = camera_ && camera_->fixedAperture() > 0;
    m.setIsFixedAperture(fixedAperture);
    if (fixedAperture) m.setAperture(ApertureManager::sharedInstance().apertureForStop(camera_->fixedAperture()));
    const bool fixedFocalLength = camera_ && camera_->fixedFocalLength() > 0;
    m.setIsFixedFocalLength(fixedFocalLength);
    if (fixedFocalLength) {
        m.setFocalLength(camera_->fixedFocalLength() / 1000.0f);
        m.setTeleconverter1(1);
        m.setTeleconverter2(1);
    }
    spotStarsView()->refreshInputValues(m);
    updateCameraValues();
}

void NightSpotStarsCalculatorViewController::viewDidAppear(bool animated) {
    CameraCalculatorViewController::viewDidAppear(animated);
    clearBarSelection();
}

void NightSpotStarsCalculatorViewController::updateCameraValues() {
    if (auto* button = spotStarsView()->cameraButton())
        button->setValueText(camera_ ? camera_->modelString() : calculators("calculator_no_camera"));
    SpotStarsModel& m = *spotStarsModel_;
    m.setCropFactor(camera_ ? camera_->cropFactor() : 0);
    m.setMegaPixels(camera_ ? camera_->megapixels() : 0);
    m.setSensorSize(camera_ ? camera_->sensorSize() : SensorSize(0, 0));
    spotStarsView()->refreshOutputValues();
    spotStarsView()->setNeedsLayout();
}

bool NightSpotStarsCalculatorViewController::showsNPFRow() const {
    return camera_ && camera_->isDigital() && camera_->megapixels() > 0;
}

bool NightSpotStarsCalculatorViewController::pixelCountUnknown() const {
    return camera_ && camera_->isDigital() && !(camera_->megapixels() > 0);
}

void NightSpotStarsCalculatorViewController::enterPixelCount() {
    auto* nav = navigationController();
    if (!nav || !camera_) return;
    // The picker below the editor: the saved camera is chosen there, and this screen takes the
    // current camera again when it shows.
    auto picker = CameraSettingsViewController::create();
    if (managedObjectContexts()) picker->setManagedObjectContexts(managedObjectContexts());
    nav->pushViewController(picker, false);
    picker->view();
    picker->addCustomCamera(camera_->modelString(), camera_->sensorSize());
}

void NightSpotStarsCalculatorViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&,
                                                                             const platform::IndexPath& path) {
    if (path.row == 0 && pixelCountUnknown()) enterPixelCount();
}

std::optional<float> NightSpotStarsCalculatorViewController::timerExposureTime() const {
    if (showsNPFRow())
        if (auto npf = spotStarsModel_->maxExposureTimeWithNPFRule()) return npf;
    return spotStarsModel_->maxExposureTimeWithRuleOf500();
}

void NightSpotStarsCalculatorViewController::saveUserDefaults() { spotStarsModel_->saveUserDefaults(); }

bool NightSpotStarsCalculatorViewController::doCameraChange(platform::Control& sender) {
    if (!CameraCalculatorViewController::doCameraChange(sender)) return false;
    auto screen = calculatorScreenWithClassName("CameraSettingsViewController", "");
    if (auto detail = std::dynamic_pointer_cast<DetailViewController>(screen)) detail->setManagedObjectContexts(managedObjectContexts());
    if (auto* nav = navigationController()) nav->pushViewController(screen, true);
    return true;
}

std::shared_ptr<CalculatorInputValueViewController> NightSpotStarsCalculatorViewController::controllerForKey(std::int64_t key) {
    const std::string title = spotStarsView()->nameForKey(key);
    const SpotStarsModel& m = *spotStarsModel_;
    switch (key) {
        case NightSpotStarsCalculatorView::KeyFocalLength:
            if (camera_ && camera_->fixedFocalLength() != 0) {
                showCantChangeAlert("calculator_cant_change_focal_length");
                return nullptr;
            }
            return FocalLengthInputViewController::create(title, m.focalLength(), m.teleconverter1(), m.teleconverter2(),
                                                          camera_ ? camera_->cropFactor() : 1.0f,
                                                          static_cast<int>(skyvelaUserDefaults().integerForKey(kFocalLengthType)));
        case NightSpotStarsCalculatorView::KeyAperture:
            if (camera_ && camera_->fixedAperture() != 0) {
                showCantChangeAlert("calculator_cant_change_aperture");
                return nullptr;
            }
            return ApertureInputViewController::create(title, m.aperture());
        case NightSpotStarsCalculatorView::KeyDeclination:
            return MinDeclinationInputViewController::create(title, m.declination());
        case NightSpotStarsCalculatorView::KeyAccuracy:
            return SpotStarsAccurcyInputViewController::create(title, m.accuracy());
        default: return nullptr;
    }
}

void NightSpotStarsCalculatorViewController::refreshModelWithViewController(CalculatorInputValueViewController* popover) {
    if (!popover) return;
    SpotStarsModel& m = *spotStarsModel_;
    if (auto* f = dynamic_cast<FocalLengthInputViewController*>(popover)) {
        if (CalculatorSettings::isUsableLength(f->focalLength())) m.setFocalLength(f->focalLength());
        m.setTeleconverter1(f->teleconverter1());
        m.setTeleconverter2(f->teleconverter2());
        skyvelaUserDefaults().setInteger(f->focalLengthType(), kFocalLengthType);
        skyvelaUserDefaults().synchronize();
    } else if (auto* a = dynamic_cast<AngleInputViewController*>(popover)) {
        // The popover caps the angle at +89.99° only; below, −90° would make cos δ zero.
        if (std::isfinite(a->angle())) m.setDeclination(clampedDeclination(a->angle()));
    } else if (auto* ap = dynamic_cast<ApertureInputViewController*>(popover)) {
        m.setAperture(ap->aperture());
    } else if (auto* acc = dynamic_cast<SpotStarsAccurcyInputViewController*>(popover)) {
        m.setAccuracy(static_cast<unsigned>(acc->accuracy()));
    }
}

void NightSpotStarsCalculatorViewController::applyChange(CalculatorInputValueViewController* popover) {
    refreshModelWithViewController(popover);
    spotStarsView()->refreshInputValues(*spotStarsModel_);
    spotStarsView()->refreshOutputValues();
    removeCalculatorInputViewController();
}

std::shared_ptr<platform::TableViewCell> NightSpotStarsCalculatorViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<SpotStarCalculatorCell>(tv.dequeueReusableCellWithIdentifier("classicDofCell"));
    if (!cell) {
        cell = SpotStarCalculatorCell::create(platform::TableViewCellStyle::Value1, "classicDofCell");
        cell->textLabel()->setFont(platform::Font::systemFont(15));
        cell->textLabel()->setTextColor(uiColor(ColorConstants::tableTextColor()));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        cell->subDetailLabel()->setFont(platform::Font::systemFont(13));
        cell->subDetailLabel()->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
        cell->subDetailLabel()->setLineBreakMode(platform::LineBreakMode::WordWrap);
    }
    cell->detailTextLabel()->setFont(platform::Font::systemFont(15));
    const bool unknown = path.row == 0 && pixelCountUnknown();
    cell->setUserInteractionEnabled(unknown);
    cell->setSelectionStyle(unknown ? platform::TableViewCellSelectionStyle::Default : platform::TableViewCellSelectionStyle::None);
    if (unknown) {
        // Never a guessed count: the row says it is unknown and leads to where it can be entered.
        cell->textLabel()->setText(calculators("night_spot_stars_npf_rule"));
        cell->subDetailLabel()->setText(calculators("night_spot_stars_pixel_count_unknown"));
        cell->detailTextLabel()->setText("--");
        cell->setNeedsLayout();
        return cell;
    }
    const bool npf = path.row == 0 && showsNPFRow();
    const SpotStarsModel& m = *spotStarsModel_;
    const std::optional<float> seconds = npf ? m.maxExposureTimeWithNPFRule() : m.maxExposureTimeWithRuleOf500();
    cell->textLabel()->setText(calculators(npf ? "night_spot_stars_npf_rule" : "night_spot_stars_500_rule"));
    cell->subDetailLabel()->setText(calculators(npf ? "night_spot_stars_npf_rule_info" : "night_spot_stars_500_rule_info"));
    cell->detailTextLabel()->setText(seconds && *seconds >= 0 ? formatter().formatSpotStarsShutterSpeed(*seconds, npf)
                                                              : std::string("--"));
    cell->setNeedsLayout();
    return cell;
}

std::optional<double> NightSpotStarsCalculatorViewController::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                                              const platform::IndexPath&) {
    return DevicePlatform::hasBigScreen() || DevicePlatform::isPortrait() ? 3 * kRowUnit : 2 * kRowUnit;
}

void NightSpotStarsCalculatorViewController::showAR() {
    auto host = SpotStarsLocationARViewController::create(spotStarsModel_);
    host->setSpotStarsDelegate(std::dynamic_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
    auto nav = platform::NavigationController::create(host);
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    presentViewController(nav, true);
}

void NightSpotStarsCalculatorViewController::showTimer() {
    auto timer = TimerViewController::create();
    timer->setDelegate(std::dynamic_pointer_cast<SVViewControllerDelegate>(shared_from_this()));
    if (auto seconds = timerExposureTime()) timer->setTimeWithExposureTime(*seconds);
    presentModally(timer);
}

void NightSpotStarsCalculatorViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem& item) {
    switch (item.tag()) {
        case NightSpotStarsCalculatorView::TabAR:
            if (ARViewController::isHeightARConfigured()) showAR();
            else
                ARViewController::showConfigHeightARInViewController(
                    *this, std::dynamic_pointer_cast<HeightARViewControllerDelegate>(shared_from_this()));
            break;
        case NightSpotStarsCalculatorView::TabTimer: showTimer(); break;
        default: showActionSheet(); break;
    }
}

void NightSpotStarsCalculatorViewController::heightARViewControllerDidClose(platform::ViewController&) {
    ARViewController::setHeightArConfigured(true);
    std::weak_ptr<NightSpotStarsCalculatorViewController> weak =
        std::dynamic_pointer_cast<NightSpotStarsCalculatorViewController>(shared_from_this());
    platform::RunLoop::main().performAfterDelay(this, 1.0, [weak] {
        if (auto self = weak.lock()) self->showAR();
    });
}

void NightSpotStarsCalculatorViewController::viewControllerDidCloseWithDone(platform::ViewController&, bool) { clearBarSelection(); }

}  // namespace skyvela
