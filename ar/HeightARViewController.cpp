#include "ar/HeightARViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ar/ARViewController.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewController.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/KTTextField.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/MessageView.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

constexpr const char* kHeightKey = "global_device_height_AR";
constexpr float kDefaultHeight = 1.6f;

std::optional<float> parseNumber(std::string text) {
    // Either separator is taken as the decimal point.
    std::replace(text.begin(), text.end(), ',', '.');
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
    return static_cast<float>(v);
}

std::string metresText(float metres) {
    if (metres < 0) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::floor(static_cast<double>(metres) * 100 + 0.5) / 100);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

// --- View --------------------------------------------------------------------------------------

std::shared_ptr<HeightARView> HeightARView::create(platform::Rect frame) { return platform::makeShared<HeightARView>(frame); }

HeightARView::HeightARView(platform::Rect frame) : View(frame) {}

void HeightARView::setUp() {
    imperial_ = DistanceUnitsManager::sharedInstance().isImperial();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    titleLabel_ = platform::Label::create(common("heightAR_settings_label_text"));
    titleLabel_->setFont(platform::Font::systemFont(15));
    titleLabel_->setTextColor(uiColor(ColorConstants::tableTextColor()));
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    addSubview(titleLabel_);
    pictoView_ = platform::ImageView::create(platform::Image::named("heightAR"));
    addSubview(pictoView_);
    const auto field = [this](const char* unit) {
        auto f = KTTextFieldWithUnits::create();
        f->setFontSize(17);
        f->units()->setText(common(unit));
        f->valueField()->setKeyboardType(platform::KeyboardType::DecimalPad);
        addSubview(f);
        return f;
    };
    heightField_ = field(imperial_ ? "unit_abbr_ft" : "unit_abbr_m");
    if (imperial_) subheightField_ = field("unit_abbr_in");
}

void HeightARView::feetAndInches(float metres, int& feet, int& inches) {
    const float f = metres * 3.28084f;
    const long total = std::lround(static_cast<double>(f) * 12.0);
    feet = static_cast<int>(total / 12);
    inches = static_cast<int>(total % 12);
}

void HeightARView::setHeight(float metres) {
    if (!imperial_) {
        heightField_->valueField()->setText(metresText(metres));
        return;
    }
    int feet = 0, inches = 0;
    if (metres > 0) feetAndInches(metres, feet, inches);
    heightField_->valueField()->setText(std::to_string(feet));
    subheightField_->valueField()->setText(std::to_string(inches));
}

void HeightARView::layoutSubviews() {
    const platform::Size size = bounds().size;
    const double titleW = std::min(size.width - 72, 350.0);
    const double titleH = titleLabel_->sizeThatFits({titleW, 1000}).height;
    // Ten points below the bars at least, however tall a notch makes them.
    double barsBottom = safeAreaInsets().top;
    if (const platform::ViewController* vc = viewController())
        if (const platform::NavigationController* nav = vc->navigationController();
            nav && !nav->isNavigationBarHidden() && nav->navigationBar())
            barsBottom = std::max(barsBottom, nav->navigationBar()->convertRect(nav->navigationBar()->bounds(), this).maxY());
    const double titleY = std::max(DevicePlatform::hasBigScreen() ? 74.0 : 25.0, barsBottom + 10);
    titleLabel_->setFrame({(size.width - titleW) / 2, titleY, titleW, titleH});
    const double titleBottom = titleY + titleH;
    const platform::Size image = pictoView_->image() ? pictoView_->image()->size() : platform::Size{120, 240};
    const bool sub = subheightField_ != nullptr;
    const double boxW = sub ? 120 : 140, boxH = 42;
    if (DevicePlatform::hasBigScreen() || DevicePlatform::supportsLandscape()) {
        double ph = image.height, pw = image.width, py;
        if (DevicePlatform::isPortrait() && DevicePlatform::hasBigScreen()) {
            py = titleBottom + 100;
        } else {
            ph = std::max(0.0, std::min(image.height, size.height - titleBottom - 100));
            pw = image.height > 0 ? image.width * ph / image.height : 0;
            py = titleBottom + (size.height - titleBottom - ph) * 0.35;
        }
        pictoView_->setFrame({size.width / 2 + 8.5, py, pw, ph});
        const double b = 0.66 * ph;
        const double y = py + ph - b + (b - (sub ? 101 : 42)) / 2;
        const double x = size.width / 2 - 8.5 - boxW;
        heightField_->setFrame({x, y, boxW, boxH});
        if (sub) subheightField_->setFrame({x, y + 59, boxW, boxH});
        return;
    }
    const double fy = titleBottom + 30;
    if (sub) {
        heightField_->setFrame({(size.width - 257) / 2, fy, 120, boxH});
        subheightField_->setFrame({(size.width - 257) / 2 + 137, fy, 120, boxH});
    } else {
        heightField_->setFrame({(size.width - 140) / 2, fy, 140, boxH});
    }
    const double bottom = fy + boxH;
    const double ph = std::max(0.0, std::min(image.height, size.height - bottom - 100));
    const double pw = image.height > 0 ? image.width * ph / image.height : 0;
    pictoView_->setFrame({(size.width - pw) / 2, bottom + (size.height - bottom - ph) / 2, pw, ph});
}

// --- Controller ----------------------------------------------------------------------------------

float HeightARViewController::storedHeight() {
    const float h = skyvelaUserDefaults().floatForKey(kHeightKey);
    return std::isfinite(h) && h > 0 ? h : kDefaultHeight;
}

std::optional<float> HeightARViewController::parseHeight(const std::string& metres) {
    const auto v = parseNumber(metres);
    if (!v || !(*v > 0)) return std::nullopt;
    return v;
}

std::optional<float> HeightARViewController::parseHeight(const std::string& feet, const std::string& inches) {
    const float f = parseNumber(feet).value_or(0), i = parseNumber(inches).value_or(0);
    const float v = (f + i * 0.083333336f) * 0.3048f;
    if (!std::isfinite(v) || !(v > 0)) return std::nullopt;
    return v;
}

HeightARView* HeightARViewController::heightView() const {
    return dynamic_cast<HeightARView*>(const_cast<HeightARViewController*>(this)->view().get());
}

void HeightARViewController::loadView() {
    setView(HeightARView::create({0, 0, 320, 480}));
    std::weak_ptr<HeightARViewController> weak = sharedAs<HeightARViewController>();
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Save, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doSave();
        }));
}

void HeightARViewController::viewDidLoad() {
    setTitle(common("heightAR_settings_short_title"));
    heightView()->setHeight(storedHeight());
}

bool HeightARViewController::doSave() {
    HeightARView* v = heightView();
    const std::optional<float> value =
        v->isImperial() ? parseHeight(v->heightField()->valueField()->text(), v->subheightField()->valueField()->text())
                        : parseHeight(v->heightField()->valueField()->text());
    if (!value) {
        // Zero, empty, negative or unreadable: nothing is stored and the screen stays.
        MessageView::showMessageWithTitle(common("validate_error_title"), common("heightAR_settings_invalid_height_value"),
                                          navigationController() ? static_cast<platform::ViewController*>(navigationController())
                                                                 : this);
        return false;
    }
    skyvelaUserDefaults().setFloat(*value, kHeightKey);
    skyvelaUserDefaults().synchronize();
    auto* nav = navigationController();
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this) {
        auto keep = sharedAs<HeightARViewController>();
        nav->dismissViewController(true);
    } else if (nav) {
        nav->popViewController(true);
    }
    return true;
}

void HeightARViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Opened first in a flow of its own, the screen offers a way out without saving; pushed
    // from the settings, its back button is that way.
    auto* nav = navigationController();
    const bool opensItsFlow = nav && nav->presentingViewController() && !nav->viewControllers().empty() &&
                              nav->viewControllers().front().get() == this;
    if (!opensItsFlow || navigationItem().leftBarButtonItem()) return;
    std::weak_ptr<HeightARViewController> weak = sharedAs<HeightARViewController>();
    navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doCancel();
        }));
}

void HeightARViewController::doCancel() {
    toldDelegate_ = true;
    if (auto* nav = navigationController(); nav && nav->presentingViewController()) nav->dismissViewController(true);
}

void HeightARViewController::viewWillDisappear(bool) {
    if (toldDelegate_) return;
    if (auto d = delegate_.lock()) {
        toldDelegate_ = true;
        d->heightARViewControllerDidClose(*this);
    }
}

}  // namespace skyvela
