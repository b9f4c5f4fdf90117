/*
 * Builds and lays out two input pads, one for a test exposure and one for an equivalent exposure,
 * with a results table below them. Button tags carry the setting keys, and the tag decides which
 * model and which formatter supply a button's text. The free variable's key is left out of the
 * equivalent pad and named on the top button instead. After the free variable changes, the index
 * must be set first and the tabs updated next, because that update retags the buttons before it
 * refreshes their values. Layout stacks strips and pads, or puts each strip beside its pad on
 * small landscape screens, and gives the remaining height to the results.
 */
#include "calculators/exposure/ExposureCalculatorView.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr double kCompactPresetPadHeight = 90;
constexpr double kCompactStripHeight = 32;
constexpr double kLabelInset = 17;
}  // namespace

// Creates the subviews with provisional 320-point frames; layoutSubviews() gives them their real
// ones. The base setup comes first because the camera button it may provide is retitled right
// after it.
void ExposureCalculatorView::setUp() {
    CameraCalculatorView::setUp();
    if (auto* camera = cameraButton()) camera->setTitleText(platform::localizedString("calculate", "Calculators"));
    standardExposurePanel_ = makePanel("exposure_test_settings", standardLabel_, standardDivider_);
    // The pad has to be stored in the member before its buttons are added, since
    // addCalculatorButtonsToPad() recognises the test pad by comparing addresses with this member.
    standardValuesPad_ = KTCalculatorInputPad::create({0, 0, 320, 100});
    standardValuesPad_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    addCalculatorButtonsToPad(*standardValuesPad_);
    addSubview(standardValuesPad_);
    presetExposurePanel_ = makePanel("exposure_equivalent_settings", presetLabel_, presetDivider_);
}

// Adds the finished strip to this view and returns it for the caller to keep. The label and
// divider go out through the reference parameters so that layoutSubviews() can move them later.
std::shared_ptr<platform::View> ExposureCalculatorView::makePanel(const std::string& titleKey,
                                                                  std::shared_ptr<platform::Label>& label,
                                                                  std::shared_ptr<platform::View>& divider) {
    auto panel = platform::View::create({0, 0, 320, kCompactStripHeight});
    panel->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    panel->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    label = platform::Label::create(platform::Rect{kLabelInset, 0, 320 - 2 * kLabelInset, kCompactStripHeight});
    label->setBackgroundColor(platform::Color::clearColor());
    label->setTextColor(uiColor(ColorConstants::skyvelaBlue()));
    label->setFont(platform::Font::systemFont(17));
    label->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    label->setAdjustsFontSizeToFitWidth(true);
    // With the 17-point font, a long translated title can shrink to about 10.2 points before it is
    // cut off.
    label->setMinimumScaleFactor(0.6);
    label->setText(platform::localizedString(titleKey, "Calculators"));
    panel->addSubview(label);
    // The line between the strip and its pad when the two stand side by side.
    divider = platform::View::create({0, 0, 1, kCompactStripHeight});
    divider->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    divider->setTag(222);
    divider->setHidden(true);
    panel->addSubview(divider);
    addSubview(panel);
    return panel;
}

void ExposureCalculatorView::addCalculatorButtons() {
    if (auto* pad = inputValuesPad()) addCalculatorButtonsToPad(*pad);
}

void ExposureCalculatorView::addCalculatorButtonsToPad(KTCalculatorInputPad& pad) {
    // While standardValuesPad_ is still null no pad can match it, so a pad filled that early gets
    // the equivalent keys.
    const bool test = &pad == standardValuesPad_.get();
    const std::int64_t first = test ? KeyTestAperture : KeyAperture;
    const std::int64_t last = test ? KeyTestISO : KeyFilter;
    for (std::int64_t key = first; key <= last; ++key) {
        // With shutter speed free (key 4), the equivalent pad gets keys 3, 5 and 6, so the filter
        // is its third button. The test pad keeps all of its settings, as nothing is solved there.
        if (!test && key == freeVariableIndex_) continue;
        pad.addButton(platform::Image::named(imageNameForKey(key)), nameForKey(key), "", key);
    }
}

std::vector<std::shared_ptr<CameraCalculatorScrollPage>> ExposureCalculatorView::addScrollPages() {
    // The table exists only from this point on, which is why refreshOutputValues() tests it for
    // null.
    resultsTable_ = makeResultsTable();
    return {addPageWithContent(resultsTable_)};
}

std::shared_ptr<SVTabBar> ExposureCalculatorView::addTabBar() {
    return makeTabBar({SVTabBarItem::create("tabEV", TabEVTable, platform::localizedString("exposure_info_ev", "Calculators")),
                       SVTabBarItem::create("iconTimer", TabTimer, platform::localizedString("menu_qubos_timer", "Common")),
                       SVTabBarItem::create("tabAction", TabShare, platform::localizedString("tab_share", "Common"))});
}

double ExposureCalculatorView::tableHeight() { return resultsTableHeight(resultsTable_); }

std::string ExposureCalculatorView::nameForKey(std::int64_t key) {
    switch (key) {
        case KeyTestAperture:
        case KeyAperture: return platform::localizedString("aperture", "Calculators");
        case KeyTestShutterSpeed:
        case KeyShutterSpeed: return platform::localizedString("shutter_speed", "Calculators");
        case KeyTestISO:
        case KeyISO: return platform::localizedString("iso", "Calculators");
        default: return platform::localizedString("filter", "Calculators");
    }
}

std::string ExposureCalculatorView::imageNameForKey(std::int64_t key) {
    switch (key) {
        case KeyTestAperture:
        case KeyAperture: return "iconAperture";
        case KeyTestShutterSpeed:
        case KeyShutterSpeed: return "iconShutter";
        case KeyTestISO:
        case KeyISO: return "iconISO";
        default: return "iconFilter";
    }
}

void ExposureCalculatorView::updateInputTabsWithStandardModel(const Exposure& test, const Exposure& equivalent) {
    if (auto* free = cameraButton()) free->setValueText(nameForKey(freeVariableIndex_));
    // The two solvable settings that remain occupy slots 0 and 1, so both must exist before they
    // are indexed. The filter button after them is not touched.
    if (auto* pad = inputValuesPad(); pad && pad->buttons().size() >= 2) {
        std::size_t slot = 0;
        for (std::int64_t key = KeyAperture; key <= KeyISO && slot < 2; ++key) {
            // Going from free shutter speed to free aperture, the slots change from keys 3 and 5
            // to keys 4 and 5.
            if (key == freeVariableIndex_) continue;
            auto& button = *pad->buttons()[slot++];
            button.setImage(platform::Image::named(imageNameForKey(key)));
            button.setTitleText(nameForKey(key));
            // The tag must change along with the title and image: the refresh below looks up the
            // value by tag, and an old tag would put the wrong setting's value under the new
            // title.
            button.setTag(key);
        }
    }
    refreshInputValuesWithStandardModel(test, equivalent);
}

std::string ExposureCalculatorView::valueTextForKey(std::int64_t key, const Exposure& test, const Exposure& equivalent) {
    // Keys 0 to 2 read the test exposure and keys 3 to 6 the equivalent one, so the order of the
    // Key enum matters here.
    const Exposure& model = key <= KeyTestISO ? test : equivalent;
    auto& f = formatter();
    switch (key) {
        case KeyTestAperture:
        case KeyAperture: return f.formatAperture(static_cast<float>(model.aperture().fstop()));
        case KeyTestShutterSpeed:
        case KeyShutterSpeed: return f.formatShutterSpeed(model.shutterSpeed());
        case KeyTestISO:
        case KeyISO: return f.formatISO(model.iso());
        default: return f.formatFilterWithValue(equivalent.filter(), equivalent.filterFraction());
    }
}

void ExposureCalculatorView::refreshInputValuesWithStandardModel(const Exposure& test, const Exposure& equivalent) {
    for (KTCalculatorInputPad* pad : {standardValuesPad_.get(), inputValuesPad()}) {
        if (!pad) continue;
        for (const auto& button : pad->buttons()) {
            const std::int64_t key = button->tag();
            // Passes over an equivalent button that still carries the free variable's tag; the
            // solved value is shown in the results table instead.
            if (pad == inputValuesPad() && key == freeVariableIndex_) continue;
            button->setValueText(valueTextForKey(key, test, equivalent));
        }
    }
}

void ExposureCalculatorView::refreshOutputValues() {
    if (resultsTable_) resultsTable_->reloadData();
}

void ExposureCalculatorView::layoutSubviews() {
    // The base layout runs first because the frames of the camera button, the equivalent pad and
    // the bar are read below.
    CameraCalculatorView::layoutSubviews();
    KTCalculatorInputPad* preset = inputValuesPad();
    if (!preset || !standardValuesPad_ || !standardExposurePanel_ || !presetExposurePanel_) return;
    const double W = bounds().width(), H = bounds().height();
    const bool big = DevicePlatform::hasBigScreen();
    const bool portrait = DevicePlatform::isPortrait();
    const platform::Size screen = platform::Screen::main().bounds().size;
    // A 320 by 480 screen is compact, as 480 equals 1.5 times 320; a 375 by 667 screen is not, as
    // the limit there is 562.5.
    const bool compact = !big && portrait && screen.height <= 1.5 * screen.width;
    const bool sideBySide = !big && !portrait;

    const double padHeight = compact ? kCompactPresetPadHeight : preset->frame().height();
    // Beside its pad a strip takes the pad's height; stacked and not compact, it matches the
    // camera button, or the default height without one.
    const double stripHeight = sideBySide ? padHeight
                               : compact  ? kCompactStripHeight
                                          : (cameraButton() ? cameraButton()->frame().height() : TopConfigButton::defaultHeight());
    double y = cameraButton() ? cameraButton()->frame().maxY() : 0;
    standardValuesPad_->setShowCompactView(preset->showCompactView());

    const double leftInset = sideBySide ? safeAreaInsets().left : 0;
    // Captures y by reference and moves it to the bottom of the placed pad, so the calls must run
    // from top to bottom. In compact portrait with y at 44, the strip spans 45 to 77 and the pad
    // 78 to 168, and the next strip starts at 169. The one-point gaps separate the blocks.
    auto placeStrip = [&](platform::View& strip, platform::Label& label, platform::View& divider, KTCalculatorInputPad& pad) {
        if (sideBySide) {
            // Truncating keeps the boundary on a whole point: a width of 667 gives a strip of 222
            // and a pad of 445.
            const double third = std::trunc(W / 3);
            strip.setFrame({0, y + 1, third, stripHeight});
            pad.setFrame({third, y + 1, W - third, padHeight});
            label.setTextAlignment(platform::TextAlignment::Left);
            divider.setFrame({third - 1, 0, 1, stripHeight});
            y = pad.frame().maxY();
        } else {
            strip.setFrame({0, y + 1, W, stripHeight});
            pad.setFrame({0, strip.frame().maxY() + 1, W, padHeight});
            label.setTextAlignment(platform::TextAlignment::Center);
            y = pad.frame().maxY();
        }
        divider.setHidden(!sideBySide);
        // The safe-area inset moves the text start but not its right margin. For a strip of 222
        // and an inset of 44, the label starts at 61, is 144 wide and ends 17 short of the edge.
        // The clamp stops a narrow strip from giving a negative width.
        label.setFrame({kLabelInset + leftInset, 0, std::max(0.0, strip.bounds().width() - 2 * kLabelInset - leftInset),
                        stripHeight});
    };
    placeStrip(*standardExposurePanel_, *standardLabel_, *standardDivider_, *standardValuesPad_);
    placeStrip(*presetExposurePanel_, *presetLabel_, *presetDivider_, *preset);

    // The results take what is left down to the bar, laid out as the frame lays out a single page.
    const double bottom = tabBar() ? tabBar()->frame().y() : H;
    // The extra point after y is taken off the height again, so the results end exactly at the
    // bar. If the pads already reach past it, the height becomes 0.
    scrollView()->setFrame({0, y + 1, W, std::max(0.0, bottom - y - 1)});
    const double m = DevicePlatform::supportsLandscape() ? 20 : (DevicePlatform::hasBigAspectRatio() ? 20 : 0);
    if (big) {
        if (portrait) {
            fitAllResultsInRowsWithMargin(m);
        } else {
            fitAllResultsInColumnsWithMargin(m);
            if (resultsTable_) {
                const platform::Rect t = resultsTable_->frame();
                // Moves the top edge up by 20 and adds the same to the height, so the bottom edge
                // stays where it was.
                resultsTable_->setFrame({t.x(), t.y() - 20, t.width(), t.height() + 20});
            }
        }
    } else if (portrait) {
        layoutResultsInPagesWithMargin(m);
    } else {
        fitAllResultsInRowsWithMargin(m);
    }
}

}  // namespace skyvela
