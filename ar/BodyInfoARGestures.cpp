// Moving through time with drags and taps, the present button, and the horizon calibration of
// the sun and moon view.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "ar/BodyInfoARViewController.h"
#include "ar/SVMotionManager.h"
#include "core/astro/CachedCalendar.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Touch.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr const char* kVerticalCalibrationKey = "ar_vertical_calibration";
}  // namespace

// --- Banner ------------------------------------------------------------------------------------------

std::shared_ptr<CalibrationWarningView> CalibrationWarningView::create(platform::Rect frame) {
    return platform::makeShared<CalibrationWarningView>(frame);
}

void CalibrationWarningView::setUp() {
    setBackgroundColor(uiColor(ColorConstants::skyvelaRed()));
    setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleTopMargin);
    auto image = platform::Image::named("buttonInfo");
    imageView_ = platform::ImageView::create(image ? image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate) : nullptr);
    imageView_->setTintColor(platform::Color::whiteColor());
    messageLabel_ = platform::Label::create(common("ar_tab_calibrate_help_short"));
    messageLabel_->setTextColor(platform::Color::whiteColor());
    messageLabel_->setFont(platform::Font::systemFont(14));
    messageLabel_->setNumberOfLines(0);
    addSubview(imageView_);
    addSubview(messageLabel_);
}

platform::Size CalibrationWarningView::textSize() const {
    const double icon = imageView_->image() ? imageView_->image()->size().width : 24;
    return platform::measureText(messageLabel_->text(), messageLabel_->font(), std::max(10.0, bounds().size.width - 50 - icon));
}

double CalibrationWarningView::minHeight() const { return textSize().height + 20; }

void CalibrationWarningView::layoutSubviews() {
    const platform::Size t = textSize();
    const double icon = imageView_->image() ? imageView_->image()->size().width : 24;
    const double h = bounds().size.height;
    messageLabel_->setFrame({icon + 30, (h - t.height) / 2, t.width, t.height});
    const platform::Size is = imageView_->image() ? imageView_->image()->size() : platform::Size{24, 24};
    imageView_->setFrame({20, (h - t.height) / 2 + 2, is.width, is.height});
}

namespace {

// The help video's configuration in the settings (userDefaults.plist ships them empty).
constexpr const char* kVideoSchemeKey = "ar_calibration_video_url_scheme";
constexpr const char* kVideoWebKey = "ar_calibration_video_web_url";
constexpr const char* kVideoIdKey = "ar_calibration_video_id";
constexpr const char* kVideoIdSpanishKey = "ar_calibration_video_id_es";

std::string storedText(const char* key) { return skyvelaUserDefaults().stringForKey(key).value_or(""); }

// A video identifier is a plain token: nothing in it can change where a link leads.
bool isPlainToken(const std::string& s) {
    if (s.empty() || s.size() > 64) return false;
    return std::all_of(s.begin(), s.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
}

// "name:" or "name://" of an application's own scheme; never one the system opens by itself.
bool isApplicationScheme(const std::string& s) {
    const auto colon = s.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (s.substr(colon) != ":" && s.substr(colon) != "://") return false;
    const std::string name = s.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name)
        if (!(std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
            return false;
    for (const char* generic : {"http", "https", "file", "mailto", "app-settings", "ftp", "data", "javascript"})
        if (name == generic) return false;
    return true;
}

}  // namespace

std::string CalibrationWarningView::helpVideoURL(const std::string& language) {
    const std::string id = storedText(language == "es" || language == "ca" ? kVideoIdSpanishKey : kVideoIdKey);
    if (!isPlainToken(id)) return {};
    const std::string scheme = storedText(kVideoSchemeKey);
    if (isApplicationScheme(scheme) && platform::Application::shared().canOpenURL(scheme + id)) return scheme + id;
    const std::string web = storedText(kVideoWebKey);
    const bool https = web.size() > 8 && web.compare(0, 8, "https://") == 0 &&
                       web.find_first_of(" \t\r\n\"<>\\?#") == std::string::npos;
    return https ? web + id : std::string();
}

void CalibrationWarningView::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    if (touches.empty()) return;
    const platform::Point p = (*touches.begin())->locationInView(this);
    if (p.x < 0 || p.y < 0 || p.x > bounds().size.width || p.y > bounds().size.height) return;
    const std::string url = helpVideoURL(platform::Bundle::mainBundle().preferredLocalization());
    if (!url.empty()) platform::Application::shared().openURL(url);
}

// --- Set-up --------------------------------------------------------------------------------------------

void BodyInfoARViewController::setUpControls() {
    auto root = view();
    // The present button: the right item when free, else the left one.
    auto now = platform::BarButtonItem::withTitle(platform::localizedString("date_now", "Ephemeris"),
                                                  platform::BarButtonItemStyle::Plain);
    std::weak_ptr<BodyInfoARViewController> weak = sharedAs<BodyInfoARViewController>();
    now->setAction([weak](platform::BarButtonItem&) {
        if (auto s = weak.lock()) s->goNow();
    });
    if (!navigationItem().rightBarButtonItem()) navigationItem().setRightBarButtonItem(now);
    else if (!navigationItem().leftBarButtonItem()) navigationItem().setLeftBarButtonItem(now);

    gesturesView_ = platform::View::create(root->bounds());
    gesturesView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    auto pan = platform::PanGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        if (auto s = weak.lock()) s->handlePan(static_cast<platform::PanGestureRecognizer&>(g));
    });
    auto single = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        if (auto s = weak.lock()) s->handleTap(g.locationInView(s->view().get()), 1);
    });
    auto twice = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& g) {
        if (auto s = weak.lock()) s->handleTap(g.locationInView(s->view().get()), 2);
    });
    twice->setNumberOfTapsRequired(2);
    single->requireGestureRecognizerToFail(pan);
    twice->requireGestureRecognizerToFail(pan);
    gesturesView_->addGestureRecognizer(pan);
    gesturesView_->addGestureRecognizer(single);
    gesturesView_->addGestureRecognizer(twice);
    root->addSubview(gesturesView_);
}

// Frames a view as if it turned about its top-left corner: at `frame` unturned, then turned by
// `degrees` (clockwise on screen) about that corner.
static void placeTurned(platform::View& v, const platform::Rect& frame, double degrees) {
    v.setTransform(platform::AffineTransform::identity());
    v.setFrame(frame);
    if (degrees == 0) return;
    const double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
    const double hw = frame.size.width / 2, hh = frame.size.height / 2;
    v.setCenter({frame.origin.x + hw * c - hh * s, frame.origin.y + hw * s + hh * c});
    v.setTransform(platform::AffineTransform::rotation(a));
}

// --- Time ---------------------------------------------------------------------------------------------

bool BodyInfoARViewController::deviceHeldInLandscape() const {
    if (DevicePlatform::supportsLandscape()) return false;
    const int o = motionManager().source()->deviceOrientation();
    return o == 3 || o == 4;
}

bool BodyInfoARViewController::isHorizontalDrag(platform::Point t) const {
    if (deviceHeldInLandscape()) return std::fabs(t.y) >= std::fabs(t.x);
    return std::fabs(t.x) >= std::fabs(t.y);
}

float BodyInfoARViewController::getTranslation(platform::Point t, bool horizontal) const {
    const int o = DevicePlatform::supportsLandscape() ? 1 : motionManager().source()->deviceOrientation();
    if (o == 3) return static_cast<float>(horizontal ? t.y : -t.x);
    if (o == 4) return static_cast<float>(horizontal ? -t.y : t.x);
    return static_cast<float>(horizontal ? t.x : t.y);
}

void BodyInfoARViewController::handlePan(platform::PanGestureRecognizer& pan) {
    if (!isReady()) return;
    const platform::Point t = pan.translationInView(view().get());
    switch (pan.state()) {
        case platform::GestureState::Began:
            isHorizontalTranslation_ = isHorizontalDrag(t);
            previousTranslation_ = getTranslation(t, isHorizontalTranslation_);
            if (isCalibrating()) calibrationState_ = 1;
            break;
        case platform::GestureState::Ended:
            processDragTouch(getTranslation(t, isHorizontalTranslation_) - previousTranslation_, isHorizontalTranslation_);
            break;
        case platform::GestureState::Cancelled:
        case platform::GestureState::Failed:
        case platform::GestureState::Possible:
            break;
        default: {
            const float v = getTranslation(t, isHorizontalTranslation_);
            processDragTouch(v - previousTranslation_, isHorizontalTranslation_);
            previousTranslation_ = v;
        }
    }
}

void BodyInfoARViewController::processDragTouch(float delta, bool horizontal) {
    if (isCalibrating()) {
        if (calibrationState_ == 1) calibrationState_ = horizontal ? 2 : 3;
        if (horizontal && calibrationState_ == 2) rotateModelViewMatrixByOffset(delta);
        else if (!horizontal && calibrationState_ == 3) translateModelViewMatrixByOffset(delta);
        return;
    }
    translateTimeIntervalByOffset(delta);
}

void BodyInfoARViewController::translateTimeIntervalByOffset(double delta) {
    const double w = view()->frame().size.width;
    if (!(w > 0)) return;
    const double seconds = -std::trunc(static_cast<float>(21600.0 / w) * delta);
    setCurrentDate(dateOnShow().dateByAddingTimeInterval(seconds));
}

bool BodyInfoARViewController::processTapAtPoint(platform::Point p, int taps) const {
    const bool landscape = deviceHeldInLandscape();
    const platform::Rect bounds = const_cast<BodyInfoARViewController*>(this)->view()->bounds();
    const double W = landscape ? bounds.size.height : bounds.size.width;
    const double c = landscape ? p.y : p.x;
    const float b = static_cast<float>(0.4 * W);
    const bool middle = b <= c && c <= static_cast<float>(W - b);
    return taps == 2 ? middle : !middle;
}

void BodyInfoARViewController::handleTap(platform::Point p, int taps) {
    if (!isReady() || isCalibrating() || !processedTap_ || !processTapAtPoint(p, taps)) return;
    processedTap_ = false;
    if (taps == 2) {
        setCurrentDate(present());
        return;
    }
    const platform::Rect b = view()->bounds();
    int step = p.x < b.size.width / 2 ? -1 : 1;
    if (!DevicePlatform::supportsLandscape()) {
        const int o = motionManager().source()->deviceOrientation();
        if (o == 4) step = p.y < b.size.height / 2 ? 1 : -1;
        else if (o == 3) step = p.y < b.size.height / 2 ? -1 : 1;
    }
    const auto next = CachedCalendar::cachedCalendar().dateByAddingUnit(platform::CalendarUnit::Day, step, dateOnShow());
    if (next) setCurrentDate(*next);
}

void BodyInfoARViewController::goNow() { setCurrentDate(present()); }

// --- Calibration ---------------------------------------------------------------------------------------

void BodyInfoARViewController::setIsCalibrating(bool on) {
    if (on == isCalibrating()) return;
    auto root = view();
    const platform::Rect b = root->bounds();
    const double barH = SVTabBar::defaultHeight();
    if (on) {
        calibrationState_ = 1;
        if (skyvelaUserDefaults().boolForKey("ar_show_calibration_help")) showCalibrationHelpDialog();
        drawBothBodiesBeforeCalibrating_ = drawBothBodies_;
        drawBothBodies_ = true;
        dateBeforeCalibrating_ = currentDate();
        setCurrentDate(present());
        calibrationTabBar_ = SVTabBar::create({0, b.size.height, b.size.width, barH});
        calibrationTabBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                                platform::AutoresizingMask::FlexibleTopMargin);
        calibrationTabBar_->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(sharedAs<ARViewController>()));
        auto confirm = SVTabBarItem::create(std::string("tabConfirm"), 1, common("ar_tab_calibrate_done"));
        // The calibration's way back, with the bar's buttons put away: Escape ends it as Done does.
        confirm->setBackControlRole(platform::BackControlRole::Done);
        calibrationTabBar_->setItems({SVTabBarItem::create(std::string("tabReset"), 0, common("ar_tab_calibrate_reset")), confirm});
        root->addSubview(calibrationTabBar_);
        leftButtonBeforeCalibrating_ = navigationItem().leftBarButtonItem();
        rightButtonBeforeCalibrating_ = navigationItem().rightBarButtonItem();
        navigationItem().setLeftBarButtonItem(nullptr);
        navigationItem().setRightBarButtonItem(nullptr);
        if (dateLabel_) {
            dateLabelColorBeforeCalibrating_ = dateLabel_->textColor();
            dateLabel_->setTextColor(uiColor(ColorConstants::skyvelaRed()));
        }
        oldViewTitle_ = title();
        setTitle(common("ar_tab_calibrate"));
        warningView_ = CalibrationWarningView::create({0, 0, b.size.width, 0});
        root->addSubview(warningView_);
        updateWarningViewFrameIfVisible();
        if (tabBarView()) tabBarView()->setFrame({0, b.size.height, b.size.width, barH});
        calibrationTabBar_->setFrame({0, b.size.height - barH, b.size.width, barH});
    } else {
        calibrationState_ = 0;
        drawBothBodies_ = drawBothBodiesBeforeCalibrating_;
        setCurrentDate(dateBeforeCalibrating_);
        navigationItem().setLeftBarButtonItem(leftButtonBeforeCalibrating_);
        navigationItem().setRightBarButtonItem(rightButtonBeforeCalibrating_);
        if (dateLabel_ && dateLabelColorBeforeCalibrating_) dateLabel_->setTextColor(*dateLabelColorBeforeCalibrating_);
        setTitle(oldViewTitle_);
        dateBeforeCalibrating_.reset();
        leftButtonBeforeCalibrating_.reset();
        rightButtonBeforeCalibrating_.reset();
        dateLabelColorBeforeCalibrating_.reset();
        if (calibrationTabBar_) calibrationTabBar_->removeFromSuperview();
        calibrationTabBar_.reset();
        if (warningView_) warningView_->removeFromSuperview();
        warningView_.reset();
        if (tabBarView()) tabBarView()->setFrame({0, b.size.height - barH, b.size.width, barH});
    }
    updateCalibrationText();
    setNeedsFrame();
}

void BodyInfoARViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    if (calibrationTabBar_ && &bar == calibrationTabBar_.get()) {
        bar.setActiveItem(nullptr);
        if (item.tag() == 0) {
            setIsCalibrating(false);
            offsetModelViewMatrixAngle = 0;
            offsetModelViewMatrixTranslation = 0;
            skyvelaUserDefaults().setFloat(0, kVerticalCalibrationKey);
            updateCalibrationText();
        } else if (item.tag() == 1) {
            setIsCalibrating(false);
        }
        setNeedsFrame();
        return;
    }
    if (item.tag() == 2) {
        setIsCalibrating(true);
        bar.setActiveItem(nullptr);
        return;
    }
    ARViewController::tabBarDidSelectItem(bar, item);
}

void BodyInfoARViewController::rotateModelViewMatrixByOffset(double delta) {
    const int o = interfaceOrientation();
    const float a = o == 1 || o == 2 ? cameraAngleOfView.horizontal : cameraAngleOfView.vertical;
    const double w = metalView() ? metalView()->frame().size.width : view()->bounds().size.width;
    if (w > 0) offsetModelViewMatrixAngle -= delta * static_cast<float>(a / w);
    updateCalibrationText();
    setNeedsFrame();
}

void BodyInfoARViewController::translateModelViewMatrixByOffset(double delta) {
    double t = offsetModelViewMatrixTranslation + 0.1 * delta;
    if (t >= 18) t = 18;
    if (t <= -18) t = -18;
    offsetModelViewMatrixTranslation = t;
    updateCalibrationText();
    skyvelaUserDefaults().setFloat(static_cast<float>(t), kVerticalCalibrationKey);
    setNeedsFrame();
}

std::string BodyInfoARViewController::calibrationText() const {
    std::string angle;
    if (offsetModelViewMatrixAngle != 0) {
        float a = static_cast<float>(offsetModelViewMatrixAngle * 57.29577951308232);
        if (a >= 360) a = std::fmod(a, 360.0f);
        else if (a <= -360) a = std::fmod(a, -360.0f);
        char number[32];
        std::snprintf(number, sizeof number, "%.1f", a);
        angle = platform::StringFormatter::format(common("ar_tab_calibrate_angle"), {std::string(number)}).value_or(number);
    }
    if (isCalibrating() && offsetModelViewMatrixTranslation != 0) {
        const std::string horizon = common("ar_horizon_calibrated");
        return angle.empty() ? horizon + "\n" : angle + "\n" + horizon;
    }
    return offsetModelViewMatrixAngle != 0 ? angle + "\n" : std::string();
}

void BodyInfoARViewController::updateCalibrationText() {
    if (offsetModelViewMatrixAngle == 0 && offsetModelViewMatrixTranslation == 0) {
        if (calibrationLabel_) calibrationLabel_->removeFromSuperview();
        calibrationLabel_.reset();
        return;
    }
    if (!calibrationLabel_) {
        calibrationLabel_ = platform::Label::create();
        calibrationLabel_->setFont(platform::Font::systemFont(14));
        calibrationLabel_->setTextColor(uiColor(ColorConstants::skyvelaRed()));
        calibrationLabel_->setNumberOfLines(2);
        calibrationLabel_->setTextAlignment(platform::TextAlignment::Right);
        view()->addSubview(calibrationLabel_);
    }
    calibrationLabel_->setText(calibrationText());
    updateCalibrationLabelFrame();
}

int BodyInfoARViewController::labelsOrientation() const {
    // Only a portrait interface that does not turn leaves the labels to turn with the device.
    if (!DevicePlatform::isPortrait() || !deviceHeldInLandscape()) return 1;
    return motionManager().source()->deviceOrientation();
}

void BodyInfoARViewController::updateDateLabelFrame() {
    if (!dateLabel_) return;
    const platform::Rect b = view()->bounds();
    const double h = std::ceil(platform::measureText("Test", dateLabel_->font()).height);
    double L = b.size.height - (tabBarView() ? tabBarView()->frame().size.height : 0);
    if (metalView()) L = std::min(L, metalView()->frame().size.height);
    const double w = b.size.width - 16;
    dateLabel_->setTextAlignment(platform::TextAlignment::Left);
    switch (labelsOrientation_ = labelsOrientation()) {
        case 4: placeTurned(*dateLabel_, {7, L - h, w, h}, -90); break;
        case 3: placeTurned(*dateLabel_, {b.size.width - 7, 12, w, h}, 90); break;
        default: {
            const platform::Rect area = labelsArea();
            placeTurned(*dateLabel_, {area.minX() + 12, area.minY() + 7, area.width() - 16, h}, 0);
        }
    }
}

// Where the upright labels stand: over the picture (a phone held sideways shows it between two
// bands) and clear of the notch.
platform::Rect BodyInfoARViewController::labelsArea() {
    platform::Rect area = view()->bounds();
    if (metalView()) area = metalView()->frame();
    const platform::Rect safe = view()->safeAreaFrame();
    const double left = std::max(area.minX(), safe.minX()), right = std::min(area.maxX(), safe.maxX());
    const double top = std::max(area.minY(), safe.minY());
    if (right - left < 100) return area;
    return {left, top, right - left, area.maxY() - top};
}

void BodyInfoARViewController::updateCalibrationLabelFrame() {
    if (!calibrationLabel_) return;
    const platform::Font f = calibrationLabel_->font();
    const double h = std::ceil(platform::measureText("Test", f).height);
    const double g = std::ceil(platform::measureText("Test\nTest", f, 200).height);
    const int o = labelsOrientation();
    if (o == 4 || o == 3) {
        calibrationLabel_->setTextAlignment(o == 4 ? platform::TextAlignment::Right : platform::TextAlignment::Left);
        placeTurned(*calibrationLabel_, o == 4 ? platform::Rect{7, 207, 200, g} : platform::Rect{g + 12, 7, 200, g},
                    o == 4 ? -90 : 90);
        return;
    }
    const platform::Rect area = labelsArea();
    const double right = area.maxX() - 12;
    double top = area.minY() + 7;
    if (dateLabel_) {
        // Level with the date's line, unless a long date would run into the read-out: then under it.
        const double dateRight =
            dateLabel_->frame().minX() + platform::measureText(dateLabel_->text(), dateLabel_->font()).width;
        const double textWidth = platform::measureText(calibrationLabel_->text(), f).width;
        top = dateLabel_->frame().maxY() - h;
        if (dateRight + 8 > right - std::min(200.0, textWidth)) top = dateLabel_->frame().maxY() + 2;
    }
    calibrationLabel_->setTextAlignment(platform::TextAlignment::Right);
    placeTurned(*calibrationLabel_, {right - 200, top, 200, g}, 0);
}

void BodyInfoARViewController::updateWarningViewFrameIfVisible() {
    if (!warningView_) return;
    const platform::Rect b = view()->bounds();
    const double barH = SVTabBar::defaultHeight();
    double top = b.size.height - barH;
    if (metalView()) {
        const platform::Rect m = metalView()->frame();
        if (m.origin.y + m.size.height > m.size.height) top = m.origin.y + m.size.height;
    }
    const double minH = warningView_->minHeight();
    if (top < b.size.height - barH - minH) warningView_->setFrame({0, top, b.size.width, b.size.height - barH - top});
    else warningView_->setFrame({0, b.size.height - barH - minH, b.size.width, minH});
}

std::shared_ptr<platform::Image> BodyInfoARViewController::processScreenshot(std::shared_ptr<platform::Image> image) {
    if (!image || !dateLabel_) return image;
    auto ctx = platform::BitmapContext::create(image->size(), platform::Screen::main().scale(), false);
    image->draw(ctx->cairo(), {0, 0, image->size().width, image->size().height});
    platform::drawText(*ctx, dateLabel_->text(), platform::Rect{12, platform::NavigationBar::kHeight + 7, 300, 20},
                       dateLabel_->font(), dateLabel_->textColor());
    return ctx->makeImage();
}

std::shared_ptr<platform::Image> BodyInfoARViewController::screenPicture() {
    const bool hidden = dateLabel_ && dateLabel_->isHidden();
    if (dateLabel_) dateLabel_->setHidden(true);
    auto picture = ARViewController::screenPicture();
    if (dateLabel_) dateLabel_->setHidden(hidden);
    return picture;
}

void BodyInfoARViewController::showCalibrationHelpDialog() {
    auto alert = platform::AlertController::create(common("ar_tab_calibrate"), common("ar_tab_calibrate_help"),
                                                   platform::AlertControllerStyle::Alert);
    alert->addAction(platform::AlertAction::create(common("button_ok"), platform::AlertActionStyle::Cancel));
    alert->addAction(platform::AlertAction::create(common("ar_tab_calibrate_help_dont_show_again"),
                                                   platform::AlertActionStyle::Default, [](platform::AlertAction&) {
                                                       skyvelaUserDefaults().setBool(false, "ar_show_calibration_help");
                                                       skyvelaUserDefaults().synchronize();
                                                   }));
    presentViewController(alert, true);
}

}  // namespace skyvela
