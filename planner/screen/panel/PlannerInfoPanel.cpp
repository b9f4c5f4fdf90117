/*
 * Builds the planner's strip of information pages once, then only rewrites and repositions what is
 * on them. Builders enter each label in placed_ under a name, with its page and its place on a
 * reference page; the refreshes find it by name and fill it from the planner manager, and
 * layoutSubviews stretches the recorded places to the real width. Labels that stand for a moment
 * also carry a tag, under which the date for a long press is kept. Eclipse and meteor pages place
 * their own labels, as their layout depends on what is loaded.
 */
#include "planner/screen/panel/PlannerInfoPanel.h"

#include <cmath>
#include <cstdio>

#include "core/astro/DateEphemeris.h"
#include "core/astro/EphemerisUtils.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/Obstacle.h"
#include "planner/model/PlannerManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "meteors/MeteorShower.h"
#include "shell/Eclipse.h"
#include "shell/EclipseLunar.h"
#include "shell/EclipseSolar.h"
#include "shell/EclipseUtil.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/LocaleMisc.h"
#include "ui/KTTextField.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

// ObjectHeightViewController uses the same factor; the two must stay equal, or a height typed
// there in feet would read differently on the shadow page.
constexpr float kFeetPerMetre = 3.28084f;

// Formats exactly one double, so the pattern must hold a single floating-point conversion.
// Percentages go through here as well, and text past 63 characters is cut off.
std::string degrees(const char* format, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

// When formatting yields no value, the raw pattern is shown instead of an empty label.
std::string formatted(const std::string& format, std::initializer_list<platform::FormatArgument> args) {
    return platform::StringFormatter::format(format, args).value_or(format);
}

// These codes can stand where a date is expected, and none of them is a moment a long press could
// jump to. They are whole numbers, so comparing doubles for equality is exact. Zero is not among
// them, which is why the meteor page drops its date itself.
bool isSentinel(double mjd) { return mjd == -2 || mjd == -3 || mjd == -4; }

platform::Color textColor() { return uiColor(ColorConstants::panelTextColor()); }

}  // namespace

// ---- Scroll background ----------------------------------------------------------------------------

std::shared_ptr<PlannerInfoScrollBackground> PlannerInfoScrollBackground::create(platform::Rect frame) {
    return platform::makeShared<PlannerInfoScrollBackground>(frame);
}

PlannerInfoScrollBackground::Lines PlannerInfoScrollBackground::lines() const {
    // In portrait the lines are vertical, one in the middle of each of numLines_ equal strips. On
    // a big screen 768 wide the content is 6 × 768 and numLines_ is 6, so they fall at 384, 1152
    // and so on, between the two half-width pages of each screenful. In landscape they are
    // horizontal and include both outer edges, which makes numLines_ + 1 of them.
    Lines out;
    if (!drawLines_) return out;
    if (DevicePlatform::isPortrait()) {
        out.vertical = true;
        if (numLines_ < 1) return out;
        const double s = std::floor(bounds().width() / numLines_);
        for (long i = 0; i < numLines_; ++i) out.positions.push_back(std::floor(s / 2) + s * i);
    } else {
        out.vertical = false;
        if (numLines_ < 0) return out;
        const double s = DevicePlatform::hasBigScreen() ? bounds().height() / numLines_ : 64.0;
        for (long i = 0; i <= numLines_; ++i) out.positions.push_back(s * i);
    }
    return out;
}

void PlannerInfoScrollBackground::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    const Lines l = lines();
    if (l.positions.empty()) return;
    platform::Path path;
    for (double p : l.positions) {
        if (l.vertical) {
            // Half a point off the whole number centres a line one point wide on a pixel column at
            // scale 1, so it isn't smeared over two. The horizontal lines below do the same.
            path.moveTo({p + 0.5, 0});
            path.lineTo({p + 0.5, bounds().height()});
        } else {
            path.moveTo({0, p + 0.5});
            path.lineTo({bounds().width(), p + 0.5});
        }
    }
    ctx.setLineWidth(1);
    ctx.setStrokeColor(uiColor(ColorConstants::menuButtonColor()));
    ctx.addPath(path);
    ctx.strokePath();
}

// ---- Creation -----------------------------------------------------------------------------------------

std::shared_ptr<PlannerInfoPanel> PlannerInfoPanel::create(platform::Rect frame) {
    return platform::makeShared<PlannerInfoPanel>(frame);
}

void PlannerInfoPanel::setUp() {
    platform::View::setUp();
    panelScrollView_ = platform::ScrollView::create(bounds());
    panelScrollView_->setPagingEnabled(true);
    panelScrollView_->setShowsHorizontalScrollIndicator(false);
    panelScrollView_->setScrollsToTop(false);
    panelScrollView_->setDelegate(sharedAs<PlannerInfoPanel>());
    panelScrollView_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    panelScrollView_->setBounces(true);
    addSubview(panelScrollView_);
    scrollBackground_ = PlannerInfoScrollBackground::create();
    scrollBackground_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    panelScrollView_->addSubview(scrollBackground_);
    // All pages must exist before the first builder runs, since the builders reach them through
    // pages_. They are clear so that the lines of the background, added to the scroll view before
    // them, show through.
    for (int i = 0; i < kPageCount; ++i) {
        pages_[i] = platform::View::create(rectForPanelAtIndex(i));
        pages_[i]->setOpaque(false);
        pages_[i]->setBackgroundColor(platform::Color::clearColor());
    }
    buildShadowPage();
    buildGeodesicPage();
    buildSunMoonPositionPage();
    buildRiseSetPage();
    buildTwilightsPage();
    buildMagicHoursPage();
    buildMilkyWayVisibilityPage();
    buildMilkyWayPositionPage();
    buildEclipsePages();
    buildMeteorShowerPage();
    for (auto& p : pages_) panelScrollView_->addSubview(p);

    // The refreshes share this formatter and change its fraction digits and grouping as they go.
    // New code that uses it has to set what it needs first and can't rely on the values given
    // here.
    numberFormatter_.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    numberFormatter_.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    numberFormatter_.setRoundingIncrement(0.00005);
    numberFormatter_.setUsesGroupingSeparator(true);
    numberFormatter_.setMinimumIntegerDigits(1);
    numberFormatter_.setMinimumFractionDigits(1);
    numberFormatter_.setMaximumFractionDigits(1);
}

// Note that y comes before x, here and in the placed_ record. A minimumSize of 0 turns shrinking
// off; otherwise it is a point size turned into a scale, so 9 for a 12-point font allows shrinking
// to 0.75.
std::shared_ptr<platform::Label> PlannerInfoPanel::makeLabel(platform::View& page, const std::string& name,
                                                             const platform::Font& font, double minimumSize, double y,
                                                             double x, double width, const std::string& text,
                                                             double height) {
    auto l = platform::Label::create(platform::Rect{x, y, width, height});
    l->setFont(font);
    l->setTextColor(textColor());
    l->setTextAlignment(platform::TextAlignment::Left);
    if (minimumSize > 0) {
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(minimumSize / font.pointSize());
    }
    l->setText(text);
    page.addSubview(l);
    // The frame above is only the starting one; layout works from this record. The name is the
    // key, so using it twice would leave the first label on the page but beyond the reach of
    // label() and layoutPage.
    placed_[name] = {l, buildingPage_, y, x, width, height};
    return l;
}

std::shared_ptr<platform::ImageView> PlannerInfoPanel::makeArrow(platform::View& page, const std::string& name,
                                                                 const std::string& image, double y, double x) {
    auto v = platform::ImageView::create(platform::Image::named(image));
    v->setFrame({x, y, 17, 17});
    v->setContentMode(platform::ContentMode::ScaleAspectFit);
    page.addSubview(v);
    placed_[name] = {v, buildingPage_, y, x, 17, 17};
    return v;
}

// buildingPage_ has to be set before the call, as it selects the page that receives the button.
// Buttons have no placed_ record: layoutPanelButton gives them their common frame.
std::shared_ptr<InfoPanelButton> PlannerInfoPanel::buttonWithImageName(
    const std::string& name, void (PlannerInfoPanel::*action)(InfoPanelButton&)) {
    auto b = InfoPanelButton::create();
    b->setImage(name);
    layoutPanelButton(*b);
    std::weak_ptr<PlannerInfoPanel> weak = sharedAs<PlannerInfoPanel>();
    InfoPanelButton* raw = b.get();
    // The closure lives inside the button, so a shared pointer to the button would make it own
    // itself. The raw pointer holds good, because the closure runs only while the button exists.
    b->addAction(platform::ControlEvents::TouchUpInside, [weak, action, raw](platform::Control&) {
        if (auto p = weak.lock()) (p.get()->*action)(*raw);
    });
    pages_[buildingPage_]->addSubview(b);
    return b;
}

// The tag joins a label to its date: 0 and 1 are sunrise and sunset, 2 and 3 the moon's two
// columns, 4 to 9 the twilights, 10 to 13 the blue and golden hours, 14 and 15 the galactic
// centre, 16 to 22 the eclipse times, 23 the meteor peak. A tag used twice would replace the first
// label's entry.
void PlannerInfoPanel::addRecognizer(platform::Label& label, long tag) {
    // A label ignores touches until this is switched on, and its recogniser would stay silent.
    label.setUserInteractionEnabled(true);
    auto r = platform::LongPressGestureRecognizer::create();
    std::weak_ptr<PlannerInfoPanel> weak = sharedAs<PlannerInfoPanel>();
    r->addTarget([weak](platform::GestureRecognizer& g) {
        if (auto p = weak.lock()) p->didLongPressLabel(static_cast<platform::LongPressGestureRecognizer&>(g));
    });
    label.addGestureRecognizer(r);
    label.setTag(tag);
    taggedLabels_[tag] = label.sharedAs<platform::Label>();
}

// Gives null for an unknown name or a view that is no label. The refreshes use the result
// unchecked, so a name changed in a builder has to change wherever it is looked up.
std::shared_ptr<platform::Label> PlannerInfoPanel::label(const std::string& name) const {
    auto it = placed_.find(name);
    return it == placed_.end() ? nullptr : std::dynamic_pointer_cast<platform::Label>(it->second.view);
}

std::shared_ptr<platform::ImageView> PlannerInfoPanel::arrow(const std::string& name) const {
    auto it = placed_.find(name);
    return it == placed_.end() ? nullptr : std::dynamic_pointer_cast<platform::ImageView>(it->second.view);
}

std::shared_ptr<platform::Label> PlannerInfoPanel::labelWithTag(long tag) const {
    auto it = taggedLabels_.find(tag);
    return it == taggedLabels_.end() ? nullptr : it->second;
}

// ---- Pages ---------------------------------------------------------------------------------------------

void PlannerInfoPanel::buildShadowPage() {
    // Set first in each builder: the helpers read it to know which page a button goes to and which
    // page number to record.
    buildingPage_ = 0;
    auto& p = *pages_[0];
    const double o = contentOrigin();
    toggleShadowButton_ = buttonWithImageName("toggleShadowsButton", &PlannerInfoPanel::toggleShadowButtonClicked);
    const auto bold12 = platform::Font::boldSystemFont(12), bold10 = platform::Font::boldSystemFont(10),
               sys12 = platform::Font::systemFont(12);
    makeLabel(p, "shadowSunLabel", bold12, 9, 20, o, 40, eph("body_sun"));
    makeLabel(p, "shadowMoonLabel", bold12, 9, 36, o, 40, eph("body_moon"));
    makeLabel(p, "shadowRatioLabel", bold10, 8, 6, o + 45, 37, eph("planner_shadow_ratio"));
    makeLabel(p, "sunShadowRatioLabel", sys12, 9, 20, o + 45, 37, "-");
    makeLabel(p, "moonShadowRatioLabel", sys12, 9, 36, o + 45, 37, "-");
    makeLabel(p, "shadowObjectHeightLabel", bold10, 8, 6, o + 86, 68, eph("planner_shadow_object_height"));
    shadowObjectHeightTextField_ = KTTextFieldWithUnits::create({o + 86, 28, 68, 23});
    shadowObjectHeightTextField_->setFontSize(12);
    shadowObjectHeightTextField_->valueField()->setFont(platform::Font::systemFont(12));
    shadowObjectHeightTextField_->valueField()->setTextAlignment(platform::TextAlignment::Right);
    shadowObjectHeightTextField_->valueField()->setTextColor(textColor());
    // The field only displays the height. With its own touches off, a tap reaches the recogniser
    // on the whole control, which reports it through didTapOnShadowObject.
    shadowObjectHeightTextField_->valueField()->setUserInteractionEnabled(false);
    shadowObjectHeightTextField_->valueField()->setText("100");
    shadowObjectHeightTextField_->units()->setFont(platform::Font::systemFont(12));
    shadowObjectHeightTextField_->units()->setTextAlignment(platform::TextAlignment::Center);
    shadowObjectHeightTextField_->units()->setTextColor(textColor());
    shadowObjectHeightTextField_->units()->setText(common("unit_abbr_m"));
    std::weak_ptr<PlannerInfoPanel> weak = sharedAs<PlannerInfoPanel>();
    shadowObjectHeightTextField_->addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        if (auto panel = weak.lock()) panel->didTapOnShadowObject();
    }));
    p.addSubview(shadowObjectHeightTextField_);
    // Not made by makeLabel, so it is recorded by hand; otherwise layoutPage would leave it at its
    // starting place while the labels around it move.
    placed_["shadowObjectHeightTextField"] = {shadowObjectHeightTextField_, 0, 28, o + 86, 68, 23};
    makeLabel(p, "shadowLengthLabel", bold10, 9, 6, o + 170, 79, eph("planner_shadow_length"));
    makeLabel(p, "sunShadowLengthLabel", sys12, 9, 21, o + 170, 75, "-");
    makeLabel(p, "moonShadowLengthLabel", sys12, 9, 36, o + 170, 75, "-");
}

void PlannerInfoPanel::buildGeodesicPage() {
    buildingPage_ = 1;
    auto& p = *pages_[1];
    const double o = contentOrigin();
    toggleObstacleButton_ = buttonWithImageName("toggleObstacleButton", &PlannerInfoPanel::toggleObstacleButtonClicked);
    const auto bold10 = platform::Font::boldSystemFont(10), sys12 = platform::Font::systemFont(12);
    makeLabel(p, "obstacleDistanceLabel", bold10, 0, 4, o, 59, eph("ephemeris_distance"));
    makeLabel(p, "obstacleDistanceText", sys12, 10, 18, o, 59, "--");
    makeLabel(p, "obstacleBearingLabel", bold10, 0, 4, o + 68, 59, eph("ephemeris_azimuth"));
    makeLabel(p, "obstacleBearingText", sys12, 10, 18, o + 68, 59, "--");
    makeLabel(p, "obstacleAltitudeDiffLabel", bold10, 0, 4, o + 129, 116, eph("planner_obstacle_altitude_difference"));
    makeLabel(p, "obstacleAltitudeDiffText", sys12, 10, 18, o + 129, 116, "--");
    obstacleSeparatorLine_ = platform::View::create({o, 39, 245, 1});
    obstacleSeparatorLine_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    p.addSubview(obstacleSeparatorLine_);
    placed_["obstacleSeparatorLine"] = {obstacleSeparatorLine_, 1, 39, o, 245, 1};
    auto height = makeLabel(p, "sunMoonAltitudeLabel", sys12, 8, 40, o, 245, "");
    // Bold and plain styles for lines with a title before a colon. They copy the colour and the
    // plain font of this label. The peak line of the meteor page uses them too, so they have to be
    // filled before its first refresh.
    titleAttributes_.font = platform::Font::boldSystemFont(12);
    titleAttributes_.foregroundColor = height->textColor();
    normalAttributes_.font = height->font();
    normalAttributes_.foregroundColor = height->textColor();
}

void PlannerInfoPanel::buildSunMoonPositionPage() {
    buildingPage_ = 2;
    auto& p = *pages_[2];
    const double o = contentOrigin();
    toggleSunMoonButton_ = buttonWithImageName("toggleSunMoonButton", &PlannerInfoPanel::toggleSunMoonButtonClicked);
    const auto bold12 = platform::Font::boldSystemFont(12), bold10 = platform::Font::boldSystemFont(10),
               sys12 = platform::Font::systemFont(12), it11 = platform::Font::italicSystemFont(11);
    makeLabel(p, "positionSunLabel", bold12, 9, 20, o, 40, eph("body_sun"));
    makeLabel(p, "positionMoonLabel", bold12, 9, 36, o, 40, eph("body_moon"));
    makeLabel(p, "positionAzimuthLabel", bold10, 9, 4, o + 45, 50, eph("ephemeris_azimuth"));
    makeLabel(p, "sunAzimuthLabel", sys12, 9, 20, o + 45, 50, "--");
    makeLabel(p, "moonAzimuthLabel", sys12, 9, 36, o + 45, 50, "--");
    makeLabel(p, "positionElevationLabel", bold10, 9, 4, o + 95, 50, eph("ephemeris_elevation"));
    makeLabel(p, "sunElevationLabel", sys12, 9, 20, o + 95, 50, "--");
    makeLabel(p, "moonElevationLabel", sys12, 9, 36, o + 95, 50, "--");
    makeLabel(p, "positionPhaseLabel", bold10, 9, 4, o + 150, 95, eph("phase"));
    makeLabel(p, "moonPhaseNameLabel", it11, 7.5, 20, o + 150, 95, "--");
    makeLabel(p, "moonPhaseLabel", it11, 7.5, 36, o + 150, 95, "--");
}

void PlannerInfoPanel::buildRiseSetPage() {
    buildingPage_ = 3;
    auto& p = *pages_[3];
    const double o = contentOrigin();
    const bool big = DevicePlatform::hasBigScreen();
    moonPhaseImage_ = UIMoonPhaseImageView::create(big ? platform::Rect{17, 8, 47, 47} : platform::Rect{12, 10, 44, 44});
    moonPhaseImage_->setDelegate(sharedAs<PlannerInfoPanel>());
    p.addSubview(moonPhaseImage_);
    const auto bold12 = platform::Font::boldSystemFont(12), sys12 = platform::Font::systemFont(12);
    makeLabel(p, "riseSetSunLabel", bold12, 9, 11, o, 36, eph("body_sun"));
    makeLabel(p, "riseSetMoonLabel", bold12, 9, 34, o, 36, eph("body_moon"));
    makeArrow(p, "sunRiseArrow", "bodySunRise", 14, o + 36);
    makeArrow(p, "moonRiseArrow", "bodyMoonRise", 37, o + 36);
    addRecognizer(*makeLabel(p, "sunRiseLabel", sys12, 9, 11, o + 57, 81, "--"), 0);
    // In spite of their names, the moon's labels are a first and a second column: when the moon
    // sets before it rises, the refresh puts the setting into moonRiseLabel. Tags 2 and 3 follow
    // the columns, not the events.
    addRecognizer(*makeLabel(p, "moonRiseLabel", sys12, 9, 34, o + 57, 81, "--"), 2);
    makeArrow(p, "sunSetArrow", "bodySunSet", 14, o + 142);
    makeArrow(p, "moonSetArrow", "bodyMoonSet", 37, o + 142);
    addRecognizer(*makeLabel(p, "sunSetLabel", sys12, 9, 11, o + 163, 81, "--"), 1);
    addRecognizer(*makeLabel(p, "moonSetLabel", sys12, 9, 34, o + 163, 81, "--"), 3);
}

void PlannerInfoPanel::buildTwilightsPage() {
    buildingPage_ = 4;
    auto& p = *pages_[4];
    const double o = contentOrigin();
    toggleTwilightButton_ = buttonWithImageName("toggleTwilightButton", &PlannerInfoPanel::toggleTwilightButtonClicked);
    const auto bold12 = platform::Font::boldSystemFont(12), sys12 = platform::Font::systemFont(12);
    const char* rows[] = {"Civil", "Nautical", "Astronomical"};
    const char* keys[] = {"twilight_civil", "twilight_nautical", "twilight_astronomical"};
    const char* starts[] = {"civil", "nautical", "astronomical"};
    const double ys[] = {6, 22, 39}, valueYs[] = {5, 22, 39};
    // The refresh puts the same label names together from its own list, so both sides must change
    // as one. The tags run 4 and 5, 6 and 7, 8 and 9, start before end. End labels begin empty,
    // which lets checkLabelSize widen the start label across both columns.
    for (int i = 0; i < 3; ++i) {
        makeLabel(p, std::string("twilights") + rows[i] + "Label", bold12, 10, ys[i], o, 85, eph(keys[i]));
        addRecognizer(*makeLabel(p, std::string(starts[i]) + "TwilightStartLabel", sys12, 7, valueYs[i], o + 86, 77, "--"),
                      4 + 2 * i);
        addRecognizer(*makeLabel(p, std::string(starts[i]) + "TwilightEndLabel", sys12, 7, valueYs[i], o + 168, 77, ""),
                      5 + 2 * i);
    }
}

// These x positions are for a page without a button that starts at the left edge, and they serve
// portrait. In landscape layoutSubviews uses the columns of the twilight page instead and takes
// only the widths from here.
void PlannerInfoPanel::buildMagicHoursPage() {
    buildingPage_ = 5;
    auto& p = *pages_[5];
    const auto bold12 = platform::Font::boldSystemFont(12), sys12 = platform::Font::systemFont(12);
    makeLabel(p, "blueHourLabel", bold12, 8, 12, 42, 85, eph("twilight_blue_hour"));
    makeLabel(p, "goldenHourLabel", bold12, 8, 32, 42, 85, eph("twilight_golden_hour"));
    addRecognizer(*makeLabel(p, "blueHourStartLabel", sys12, 7, 12, 128, 77, "--"), 10);
    addRecognizer(*makeLabel(p, "goldenHourStartLabel", sys12, 7, 32, 128, 77, "--"), 12);
    addRecognizer(*makeLabel(p, "blueHourEndLabel", sys12, 7, 12, 210, 77, ""), 11);
    addRecognizer(*makeLabel(p, "goldenHourEndLabel", sys12, 7, 32, 210, 77, ""), 13);
}

void PlannerInfoPanel::buildMilkyWayVisibilityPage() {
    buildingPage_ = 6;
    auto& p = *pages_[6];
    const double o = contentOrigin();
    toggleMilkyWayButton_ = buttonWithImageName("toggleMilkyWayIcon", &PlannerInfoPanel::toggleMilkyWayButtonClicked);
    const auto bold12 = platform::Font::boldSystemFont(12), bold10 = platform::Font::boldSystemFont(10),
               sys12 = platform::Font::systemFont(12);
    makeLabel(p, "gcMwLabel", bold12, 9, 6, o, 77, eph("gc_visibility"));
    makeLabel(p, "gcMwFromLabel", bold12, 9, 22, o, 77, eph("gc_visibility_from"));
    makeLabel(p, "gcMwToLabel", bold12, 9, 39, o, 77, eph("gc_visibility_to"));
    makeLabel(p, "gcMwTimeLabel", bold10, 0, 6, o + 82, 65, eph("gc_time"));
    addRecognizer(*makeLabel(p, "gcMwTimeFromLabel", sys12, 9, 22, o + 82, 65, "--"), 14);
    addRecognizer(*makeLabel(p, "gcMwTimeToLabel", sys12, 9, 39, o + 82, 65, "--"), 15);
    makeLabel(p, "gcMwAzimuthLabel", bold10, 0, 6, o + 147, 49, eph("ephemeris_azimuth"));
    makeLabel(p, "gcMwAzimuthFromLabel", sys12, 9, 22, o + 147, 49, "--");
    makeLabel(p, "gcMwAzimuthToLabel", sys12, 9, 39, o + 147, 49, "--");
    makeLabel(p, "gcMwElevationLabel", bold10, 0, 6, o + 196, 53, eph("ephemeris_elevation"));
    makeLabel(p, "gcMwElevationFromLabel", sys12, 9, 22, o + 196, 53, "--");
    makeLabel(p, "gcMwElevationToLabel", sys12, 9, 39, o + 196, 53, "--");
    // Lies over the three value columns, whose widths 65, 49 and 53 add up to its 167. It is shown
    // in their stead when refreshGalacticCenterVisibilityTimes meets the code -4.
    makeLabel(p, "gcAlwaysInvisible", sys12, 9, 22, o + 82, 167, "")->setHidden(true);
}

void PlannerInfoPanel::buildMilkyWayPositionPage() {
    buildingPage_ = 7;
    auto& p = *pages_[7];
    const bool big = DevicePlatform::hasBigScreen();
    // The icon is wider than a button, so the text starts further right than contentOrigin(): the
    // icon ends at 17 + 75 = 92 on a big screen and at 10 + 63 = 73 on others. layoutSubviews
    // passes the same 105 and 81 to layoutPage; the pairs must agree.
    const double o = big ? 105 : 81;
    milkyWayIconView_ = UIMilkyWayIconView::create(big ? platform::Rect{17, 6, 75, 53} : platform::Rect{10, 10, 63, 44});
    milkyWayIconView_->setDelegate(sharedAs<PlannerInfoPanel>());
    p.addSubview(milkyWayIconView_);
    const auto bold12 = platform::Font::boldSystemFont(12), bold10 = platform::Font::boldSystemFont(10),
               sys12 = platform::Font::systemFont(12);
    makeLabel(p, "gcLabel", bold12, 9, 22, o, 121, eph("gc_galactic_center"));
    makeLabel(p, "gcMwMaxElevLabel", bold12, 9, 39, o, 121, eph("gc_milky_way_max_elevation"));
    makeLabel(p, "gcAzimuthTitleLabel", bold10, 0, 6, o + 126, 49, eph("ephemeris_azimuth"));
    makeLabel(p, "gcAzimuthLabel", sys12, 9, 22, o + 126, 49, "--");
    makeLabel(p, "gcMwMaxElevAzimuthLabel", sys12, 9, 39, o + 126, 49, "--");
    makeLabel(p, "gcElevationTitleLabel", bold10, 0, 6, o + 175, 53, eph("ephemeris_elevation"));
    makeLabel(p, "gcElevationLabel", sys12, 9, 22, o + 175, 53, "--");
    makeLabel(p, "gcMwMaxElevElevationLabel", sys12, 9, 39, o + 175, 49, "--");
}

void PlannerInfoPanel::buildEclipsePages() {
    buildingPage_ = 8;
    toggleEclipseButton_ = buttonWithImageName("toggleEclipseButton", &PlannerInfoPanel::toggleEclipseButtonClicked);
    const double x0 = contentOrigin();
    for (const char* name : {"eclipseTitle", "eclipseMagnitudeLabel", "eclipseTypeLabel"}) {
        const bool title = std::string(name) == "eclipseTitle";
        const double y = title ? 6 : std::string(name) == "eclipseMagnitudeLabel" ? 22 : 39;
        auto l = makeLabel(*pages_[8], name, title ? platform::Font::boldSystemFont(12) : platform::Font::systemFont(12),
                           9, y, x0, 400, "");
        placed_[name].page = -1;  // laid out by layoutEclipseInfoPanel
    }
    buildingPage_ = 9;
    auto& times = *pages_[9];
    eclipseViewer_ = UIEclipseViewer::create({10, 9, 63, 44});
    std::weak_ptr<PlannerInfoPanel> weak = sharedAs<PlannerInfoPanel>();
    eclipseViewer_->addGestureRecognizer(platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        if (auto p = weak.lock()) p->eclipseViewerTap();
    }));
    times.addSubview(eclipseViewer_);
    // Slots run in time order, but the outer two have the last tags, 21 and 22. setSlot holds the
    // same tag table and the two must match. A lunar eclipse uses the same seven slots, with its
    // own pictures in the middle five.
    const char* names[] = {"P1", "C1", "C2", "Max", "C3", "C4", "P4"};
    const long tags[] = {21, 16, 17, 18, 19, 20, 22};
    for (int i = 0; i < kEclipseSlots; ++i) {
        // Template rendering makes the pictures take the tint colour, which setSlot uses to mark
        // times below the horizon.
        eclipseImages_[i] = platform::ImageView::create(
            platform::Image::named(std::string("iconEclipse") + names[i])->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
        eclipseImages_[i]->setFrame({90, 13, eclipseImages_[i]->image()->size().width, eclipseImages_[i]->image()->size().height});
        times.addSubview(eclipseImages_[i]);
        eclipseLabels_[i] = platform::Label::create(platform::Rect{90, 34, 30, 40});
        eclipseLabels_[i]->setFont(i == 3 ? platform::Font::boldSystemFont(11) : platform::Font::systemFont(11));
        eclipseLabels_[i]->setNumberOfLines(2);
        eclipseLabels_[i]->setTextAlignment(platform::TextAlignment::Left);
        eclipseLabels_[i]->setTextColor(textColor());
        times.addSubview(eclipseLabels_[i]);
        addRecognizer(*eclipseLabels_[i], tags[i]);
        // The zeros don't serve as a place: page -1 keeps layoutPage away, and the record only
        // lets label() find the slot by name.
        placed_[std::string("eclipse") + names[i] + "Label"] = {eclipseLabels_[i], -1, 0, 0, 0, 0};
    }
    // Has to come last: it writes to the title, the slots and the viewer, and lays out both pages.
    updateEclipseLabelState(false);
}

void PlannerInfoPanel::buildMeteorShowerPage() {
    buildingPage_ = 10;
    auto& p = *pages_[10];
    toggleMeteorShowerButton_ =
        buttonWithImageName("toggleMeteorsIcon", &PlannerInfoPanel::toggleMeteorShowerButtonClicked);
    const double x0 = contentOrigin();
    const auto bold12 = platform::Font::boldSystemFont(12), sys12 = platform::Font::systemFont(12);
    makeLabel(p, "meteorShowerLabel", bold12, 9, 6, x0, 245, "");
    addRecognizer(*makeLabel(p, "meteorShowerPeakLabel", sys12, 9, 22, x0, 245, "--"), 23);
    makeLabel(p, "radiantAzimuthLabel", bold12, 9, 39, x0, 40, "");
    makeLabel(p, "radiantAzimuthValueLabel", sys12, 9, 39, x0, 40, "--");
    makeLabel(p, "radiantElevationLabel", bold12, 9, 39, x0, 40, "");
    makeLabel(p, "radiantElevationValueLabel", sys12, 9, 39, x0, 40, "--");
    makeLabel(p, "currentMeteorRateLabel", sys12, 9, 39, x0, 40, "");
    for (auto& [name, pl] : placed_)
        if (pl.page == 10) pl.page = -1;  // laid out by layoutMeteorShowerInfoPanel
    for (auto* sep : {&radiantLineSeparator1View_, &radiantLineSeparator2View_}) {
        *sep = platform::View::create({0, 39, 1, 21});
        (*sep)->setBackgroundColor(platform::Color::whiteColor());
        p.addSubview(*sep);
    }
    // Comes after the labels and both separators, because the refresh it starts reads and hides
    // them without a null check.
    setToggleMeteorShowerButtonEnabled(false);
}

// ---- Geometry --------------------------------------------------------------------------------------------

double PlannerInfoPanel::contentOrigin() const { return DevicePlatform::hasBigScreen() ? 84 : 62; }

// Counts screenfuls in portrait and rows in landscape. A big portrait screen shows two pages side
// by side, so the eleven pages built here need six screenfuls, the last one half empty.
int PlannerInfoPanel::pageCount() const {
    return DevicePlatform::hasBigScreen() && DevicePlatform::isPortrait() ? 6 : kPageCount;
}

double PlannerInfoPanel::panelHeight() const {
    if (!DevicePlatform::hasBigScreen()) return 64;
    if (DevicePlatform::isPortrait()) return 86;
    return panelScrollView_ ? panelScrollView_->bounds().height() / 8 : 64;
}

double PlannerInfoPanel::panelWidth() const {
    const double w = panelScrollView_ ? panelScrollView_->bounds().width() : bounds().width();
    if (DevicePlatform::isPortrait()) return DevicePlatform::hasBigScreen() ? w / 2 : w;
    return w - safeAreaInsets().right;
}

// Pages run sideways in portrait and downwards in landscape. On a big portrait screen 768 wide,
// page 3 starts at 384 × 3 = 1152, the right half of the second screenful. In a big landscape
// panel 800 high each row is 100, and page 2 starts at 200 + 18 = 218, centred in its row.
platform::Rect PlannerInfoPanel::rectForPanelAtIndex(int i) const {
    const double w = panelWidth(), H = bounds().height();
    const bool big = DevicePlatform::hasBigScreen(), portrait = DevicePlatform::isPortrait();
    if (portrait) return {w * i, big ? 11.0 : 0.0, w, 64};
    if (!big) return {0, 64.0 * i, w, 64};
    return {0, i * H / 8 + (H / 8 - 64) / 2, w, 64};
}

void PlannerInfoPanel::layoutPanelButton(platform::View& button) const {
    if (DevicePlatform::hasBigScreen())
        button.setFrame({17, 9, 50, 47});
    else
        button.setFrame({10, 13, 42, 39});
}

// Stretches the reference page, 320 or 340 wide, to the real one while o itself stays put. With o
// = 62 on a page 375 wide k is 313 / 258, about 1.213, so a label at 107 moves to about 116.6. x
// and width must be the recorded values, not the current frame, or each layout would stretch the
// result of the last.
void PlannerInfoPanel::modifyViewByProportion(platform::View& view, double o, double x, double width) const {
    const double base = DevicePlatform::hasBigScreen() ? 340 : 320;
    const auto* super = view.superview();
    const double superWidth = super ? super->bounds().width() : base;
    const double k = (superWidth - o) / (base - o);
    platform::Rect f = view.frame();
    f.origin.x = o + (x - o) * k;
    f.size.width = width * k;
    view.setFrame(f);
}

void PlannerInfoPanel::layoutPage(int index, double origin) {
    for (auto& [name, pl] : placed_)
        if (pl.page == index) modifyViewByProportion(*pl.view, origin, pl.x, pl.width);
}

// When the end label is empty, the start label takes its room as well: at reference size 159
// instead of 77. Nothing here narrows it again; that comes from the stretching done before this
// call in each layout.
void PlannerInfoPanel::checkLabelSize(const std::string& start, const std::string& end) {
    auto s = label(start), e = label(end);
    if (!s || !e || !e->text().empty()) return;
    platform::Rect f = s->frame();
    f.size.width = e->frame().maxX() - f.origin.x;
    s->setFrame(f);
}

void PlannerInfoPanel::layoutSubviews() {
    platform::View::layoutSubviews();
    // Setting the frame and content size can move the scroll position and so call the delegate,
    // which would pass it on as if the user had scrolled. The delegate is put back in the last
    // line, so an early return in between would leave scrolling unreported.
    panelScrollView_->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>{});
    const double W = bounds().width(), H = bounds().height();
    const bool big = DevicePlatform::hasBigScreen(), portrait = DevicePlatform::isPortrait();
    panelScrollView_->setFrame({0, 0, W, H});
    panelScrollView_->setPagingEnabled(portrait);
    panelScrollView_->setAlwaysBounceHorizontal(portrait);
    panelScrollView_->setAlwaysBounceVertical(!portrait);
    panelScrollView_->setShowsVerticalScrollIndicator(!portrait);
    if (portrait)
        panelScrollView_->setContentSize({W * pageCount(), H});
    else
        panelScrollView_->setContentSize({W, (big ? H / 8 : 64.0) * kPageCount});
    const auto content = panelScrollView_->contentSize();
    scrollBackground_->setFrame({0, 0, content.width, content.height});
    scrollBackground_->setDrawLines(big || !portrait);
    scrollBackground_->setNumLines(pageCount());
    scrollBackground_->setNeedsDisplay();
    // Has to precede the calls below, because modifyViewByProportion takes its scale from the
    // page's width.
    for (int i = 0; i < kPageCount; ++i) pages_[i]->setFrame(rectForPanelAtIndex(i));

    const double o = contentOrigin();
    for (auto* b : {toggleShadowButton_.get(), toggleObstacleButton_.get(), toggleSunMoonButton_.get(),
                    toggleTwilightButton_.get(), toggleMilkyWayButton_.get(), toggleEclipseButton_.get(),
                    toggleMeteorShowerButton_.get()})
        layoutPanelButton(*b);
    // Pages 5 and 7 start at other origins and follow below; the contents of 8, 9 and 10 are
    // placed by their own layout methods at the end.
    for (int i : {0, 1, 2, 3, 4, 6}) layoutPage(i, o);
    // The rise and set page's moon and the Milky Way icon keep fixed frames.
    moonPhaseImage_->setFrame(big ? platform::Rect{17, 8, 47, 47} : platform::Rect{12, 10, 44, 44});
    milkyWayIconView_->setFrame(big ? platform::Rect{17, 6, 75, 53} : platform::Rect{10, 10, 63, 44});
    layoutPage(7, big ? 105 : 81);
    // Magic hours: in portrait the page has no button and starts at the left edge.
    if (portrait) {
        for (auto& [name, pl] : placed_)
            if (pl.page == 5) modifyViewByProportion(*pl.view, 0, pl.x, pl.width);
    } else {
        // The same three columns as on the twilight page, so that the times line up when the pages
        // are stacked.
        const double xs[] = {o, o + 86, o + 168};
        for (auto& [name, pl] : placed_) {
            if (pl.page != 5) continue;
            // The column is told from the label's name, so a new label on this page needs Start or
            // End in it unless it belongs in the caption column.
            const int col = name.find("Start") != std::string::npos ? 1 : name.find("End") != std::string::npos ? 2 : 0;
            modifyViewByProportion(*pl.view, o, xs[col], pl.width);
        }
    }
    for (const char* row : {"civil", "nautical", "astronomical"})
        checkLabelSize(std::string(row) + "TwilightStartLabel", std::string(row) + "TwilightEndLabel");
    checkLabelSize("blueHourStartLabel", "blueHourEndLabel");
    checkLabelSize("goldenHourStartLabel", "goldenHourEndLabel");
    layoutEclipseInfoPanel();
    layoutEclipseTimesPanel();
    layoutMeteorShowerInfoPanel();
    panelScrollView_->setDelegate(sharedAs<PlannerInfoPanel>());
}

// A page here is one width of the scroll view, not an index into pages_: on a big portrait screen
// page 1 brings pages_ 2 and 3 into view.
void PlannerInfoPanel::scrollToPage(int page, bool animated) {
    const auto f = panelScrollView_->frame();
    panelScrollView_->scrollRectToVisible({page * f.width(), 0, f.width(), f.height()}, animated);
}

// ---- Refreshes -------------------------------------------------------------------------------------------

bool PlannerInfoPanel::isImperial() const { return DistanceUnitsManager::sharedInstance().currentUnits() == 1; }

void PlannerInfoPanel::refreshShadows() {
    auto m = plannerManager();
    if (!m) return;
    // Set anew each time, because the eclipse refresh leaves the shared formatter at three digits
    // without grouping.
    numberFormatter_.setMinimumFractionDigits(1);
    numberFormatter_.setMaximumFractionDigits(1);
    numberFormatter_.setUsesGroupingSeparator(true);
    // A negative ratio, and NaN as well, fails the test and gives a dash; 1.5 gives 1.5x.
    // lengthText below works alike.
    const auto ratioText = [&](double r) {
        return r >= 0 ? numberFormatter_.stringFromNumber(static_cast<float>(r)) + "x" : std::string("-");
    };
    label("sunShadowRatioLabel")->setText(ratioText(m->getSunShadowRatio()));
    label("moonShadowRatioLabel")->setText(ratioText(m->getMoonShadowRatio()));
    const bool imperial = isImperial();
    // The manager's height and lengths are in metres and are converted only for display.
    const float factor = imperial ? kFeetPerMetre : 1.0f;
    const std::string unit = common(imperial ? "unit_abbr_ft" : "unit_abbr_m");
    const float height = m->getObjectHeight();
    shadowObjectHeightTextField_->units()->setText(unit);
    // Only the object height may drop its decimal, so 100 reads 100 and not 100.0. The old minimum
    // returns before the lengths are formatted.
    numberFormatter_.setMinimumFractionDigits(0);
    shadowObjectHeightTextField_->valueField()->setText(numberFormatter_.stringFromNumber(height * factor));
    numberFormatter_.setMinimumFractionDigits(1);
    const auto lengthText = [&](double len) {
        return len >= 0 ? numberFormatter_.stringFromNumber(static_cast<float>(len * factor)) + unit : std::string("-");
    };
    label("sunShadowLengthLabel")->setText(lengthText(m->getSunShadowLength()));
    label("moonShadowLengthLabel")->setText(lengthText(m->getMoonShadowLength()));
}

void PlannerInfoPanel::updateGeodeticData() {
    auto m = plannerManager();
    if (!m) return;
    auto pin = m->getObstacle();
    // A hidden pin counts as none. Either way the altitude line is refreshed at the end and makes
    // the same test itself.
    if (!pin || !pin->isVisible()) {
        for (const char* n : {"obstacleDistanceText", "obstacleBearingText", "obstacleAltitudeDiffText"})
            label(n)->setText("--");
    } else {
        label("obstacleDistanceText")->setText(pin->pin2pinDistanceString());
        // Azimuths printed on this panel go through this conversion. One printed straight from its
        // source could refer to another north than its neighbours.
        label("obstacleBearingText")
            ->setText(degrees("%.01f°", m->getAzimuthManager().azimuthForAzimuthWithTrueNorth(pin->bearing())));
        label("obstacleAltitudeDiffText")->setText(pin->altitudeOffsetString());
    }
    updateTerrainApparentAltitudeData();
}

// Feet turn into miles from 5280 on, whatever the sign, and metres into kilometres only above
// 1000. 2000 m is 6561.68 ft and reads as 1.24 miles; 1000 m is 3280.84 ft and is shown in whole
// feet, or stays in metres. The formatter is the caller's: it is handed back with one decimal and
// grouping on, except for an invalid height, which leaves it untouched.
std::string PlannerInfoPanel::heightAboveBlackPinText(float h, bool imperial, platform::NumberFormatter& f) {
    if (!PinLocation::isValid(h)) return "--";
    f.setUsesGroupingSeparator(true);
    std::string text;
    if (imperial) {
        const double feet = h * kFeetPerMetre;
        const bool miles = std::fabs(feet) >= 5280;
        f.setMinimumFractionDigits(miles ? 2 : 0);
        f.setMaximumFractionDigits(miles ? 2 : 0);
        text = miles ? f.stringFromNumber(feet / 5280) + common("unit_abbr_mi")
                     : f.stringFromNumber(feet) + common("unit_abbr_ft");
    } else {
        f.setMinimumFractionDigits(1);
        f.setMaximumFractionDigits(1);
        text = std::fabs(h) > 1000 ? f.stringFromNumber(h / 1000.0) + common("unit_abbr_km")
                                   : f.stringFromNumber(h) + common("unit_abbr_m");
    }
    f.setMinimumFractionDigits(1);
    f.setMaximumFractionDigits(1);
    return text;
}

// Up to 0.049 the number would print as 0.0°, so the word for rising or setting is shown instead;
// negative elevations get it too.
std::string PlannerInfoPanel::galacticCenterElevationText(double elevation, bool start) {
    return elevation > 0.049 ? degrees("%.01f°", elevation) : eph(start ? "gc_rise" : "gc_set");
}

void PlannerInfoPanel::updateTerrainApparentAltitudeData() {
    auto m = plannerManager();
    if (!m) return;
    auto heightLabel = label("sunMoonAltitudeLabel");
    auto pin = m->getObstacle();
    if (!pin || !pin->isVisible()) {
        // Clears the styled text as well as the plain one, so that neither is left over from a pin
        // that was visible before.
        heightLabel->setAttributedText(std::nullopt);
        heightLabel->setText("");
        return;
    }
    const int type = m->apparentAltitudeObjectType();
    const float h = m->altitudeAboveBlackPin();
    const double size = type == 0 ? m->getSunSizeInM() : type == 1 ? m->getMoonSizeInM() : 0.0;
    const bool imperial = isImperial();
    const std::string heightText = heightAboveBlackPinText(h, imperial, numberFormatter_);
    std::string sizeText;
    if (imperial) {
        numberFormatter_.setMinimumFractionDigits(0);
        numberFormatter_.setMaximumFractionDigits(0);
        sizeText = numberFormatter_.stringFromNumber(size * kFeetPerMetre) + common("unit_abbr_ft");
    } else {
        numberFormatter_.setMinimumFractionDigits(1);
        numberFormatter_.setMaximumFractionDigits(1);
        sizeText = numberFormatter_.stringFromNumber(size) + common("unit_abbr_m");
    }
    numberFormatter_.setMinimumFractionDigits(1);
    numberFormatter_.setMaximumFractionDigits(1);
    std::string line;
    switch (type) {
        case 0: line = formatted(eph("planner_obstacle_sun_height"), {heightText, sizeText}); break;
        case 1: line = formatted(eph("planner_obstacle_moon_height"), {heightText, sizeText}); break;
        case 3: line = formatted(eph("planner_obstacle_mw_height"), {heightText}); break;
        default: line = formatted(eph("planner_obstacle_gc_height"), {heightText}); break;
    }
    platform::AttributedString text(line, normalAttributes_);
    // The part before the colon is set in bold. Without a colon, or with one at the very start,
    // the line stays plain, so the look depends on the translated pattern.
    const auto colon = line.find(':');
    if (colon != std::string::npos && colon > 0) text.addAttributes(titleAttributes_, 0, colon);
    heightLabel->setAttributedText(text);
}

void PlannerInfoPanel::refreshSunMoonPosition() {
    auto m = plannerManager();
    if (!m) return;
    auto& az = m->getAzimuthManager();
    const auto& sun = m->getSunPosition();
    const auto& moon = m->getMoonPosition();
    label("sunAzimuthLabel")->setText(degrees("%.01f°", az.azimuthForAzimuthWithTrueNorth(sun.azimuth_)));
    label("moonAzimuthLabel")->setText(degrees("%.01f°", az.azimuthForAzimuthWithTrueNorth(moon.azimuth_)));
    label("sunElevationLabel")->setText(degrees("%.02f°", sun.elevation_));
    label("moonElevationLabel")->setText(degrees("%.02f°", moon.elevation_));
    const MoonEvent* event = m->getCurrentMoonEvent();
    const auto& phase = m->getMoonPhase();
    // A moon event with a phase of its own decides; without an event, or when its phase is
    // negative, the calculated phase type does.
    const std::int32_t type = event && event->phase() >= 0 ? event->phase()
                                                           : static_cast<std::int32_t>(phase.moon_phase_type_);
    const bool supermoon = event && event->isSupermoon();
    auto name = label("moonPhaseNameLabel");
    if (supermoon) {
        name->setText(eph("phase_supermoon"));
        name->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    } else {
        // The label may still be yellow from a supermoon on the date shown before, so the colour
        // is set back here along with the name.
        name->setText(EphemerisUtils::moonPhaseToString(type));
        name->setTextColor(platform::Color::whiteColor());
    }
    // The sources give a fraction: 0.473 reads 47.3%. For types 0 to 3 that came from the event,
    // the time of the phase is added; a type taken from the calculated phase fails the last test
    // below, as the event's own is then negative.
    const double illumination = (event ? event->phaseIllumination() : phase.phase_) * 100.0;
    if (type >= 0 && type <= 3 && event && event->phase() == type)
        label("moonPhaseLabel")
            ->setText(formatted(eph("moon_phase_percentage"), {illumination, EphemerisUtils::mjdToString(event->mjdPhase())}));
    else
        label("moonPhaseLabel")->setText(degrees("%.1f%%", illumination));
    // The picture is on the rise and set page but depends on the positions, so it is refreshed
    // here. It takes the calculated fraction even where the text uses the event's, and is redrawn
    // once, after all values are in.
    moonPhaseImage_->setPhaseIllumination(static_cast<float>(phase.phase_));
    moonPhaseImage_->setPhase(type);
    moonPhaseImage_->setZenithAngle(static_cast<float>(phase.zenith_angle_));
    moonPhaseImage_->setElevation(static_cast<float>(moon.elevation_));
    moonPhaseImage_->setSunElevation(static_cast<float>(sun.elevation_));
    moonPhaseImage_->setIsSupermoon(supermoon);
    moonPhaseImage_->redraw();
}

void PlannerInfoPanel::refreshRiseSetTwilightsAndMagicHoursData() {
    auto m = plannerManager();
    if (!m) return;
    auto& az = m->getAzimuthManager();
    if (const SunEvent* sun = m->getCurrentSunEvent()) {
        const double rise = sun->mjdRise(), set = sun->mjdSet();
        auto riseLabel = label("sunRiseLabel"), setLabel = label("sunSetLabel");
        // With -3 or -4 as the rise there are no two times to show: the rise label alone carries
        // the message, the rest is hidden and both dates are dropped, so a long press finds
        // nothing.
        if (rise != -3 && rise != -4) {
            setLabel->setHidden(false);
            arrow("sunRiseArrow")->setHidden(false);
            arrow("sunSetArrow")->setHidden(false);
            riseLabel->setText(EphemerisUtils::stringForMjd(rise, az.azimuthForAzimuthWithTrueNorth(sun->riseAzimuth())));
            setLabelMjd(0, rise);
            if (set == -3) {
                setLabel->setText(eph("event_no_rise_set"));
                removeLabelMjd(1);
            } else {
                setLabel->setText(EphemerisUtils::stringForMjd(set, az.azimuthForAzimuthWithTrueNorth(sun->setAzimuth())));
                setLabelMjd(1, set);
            }
        } else {
            setLabel->setHidden(true);
            arrow("sunRiseArrow")->setHidden(true);
            arrow("sunSetArrow")->setHidden(true);
            riseLabel->setText(EphemerisUtils::stringForMjd(rise, 0));
            removeLabelMjd(0);
            removeLabelMjd(1);
        }
        // Order matters: row i goes with names[i] and with the tags 4 + 2i and 5 + 2i, so the
        // golden hour, i = 4, writes to tags 12 and 13.
        const TwilightIntervals rows[] = {sun->civilTwilightIntervals(), sun->nauticalTwilightIntervals(),
                                          sun->astronomicalTwilightIntervals(), sun->blueHourIntervals(),
                                          sun->goldenHourIntervals()};
        const char* names[] = {"civilTwilight", "nauticalTwilight", "astronomicalTwilight", "blueHour", "goldenHour"};
        for (int i = 0; i < 5; ++i) {
            label(std::string(names[i]) + "StartLabel")->setText(rows[i].firstInterval());
            label(std::string(names[i]) + "EndLabel")->setText(rows[i].secondInterval());
            setLabelMjd(4 + 2 * i, rows[i].mjdFirstInterval());
            setLabelMjd(5 + 2 * i, rows[i].mjdSecondInterval());
        }
    }
    if (const MoonEvent* moon = m->getCurrentMoonEvent()) {
        const double rise = moon->mjdRise(), set = moon->mjdSet();
        auto first = label("moonRiseLabel"), second = label("moonSetLabel");
        auto firstArrow = arrow("moonRiseArrow"), secondArrow = arrow("moonSetArrow");
        if (rise != -3 && rise != -4) {
            second->setHidden(false);
            firstArrow->setHidden(false);
            secondArrow->setHidden(false);
            const std::string riseText =
                EphemerisUtils::stringForMjd(rise, az.azimuthForAzimuthWithTrueNorth(moon->riseAzimuth()));
            const std::string setText =
                EphemerisUtils::stringForMjd(set, az.azimuthForAzimuthWithTrueNorth(moon->setAzimuth()));
            // The earlier event goes first. A rise at 60000.8 and a set at 60000.3 put the set,
            // its arrow and its date in the first column. -2 is a code and not a time, so with it
            // the normal order stands.
            if (rise > set && rise != -2 && set != -2) {
                firstArrow->setImage(platform::Image::named("bodyMoonSet"));
                first->setText(setText);
                setLabelMjd(2, set);
                secondArrow->setImage(platform::Image::named("bodyMoonRise"));
                second->setText(riseText);
                setLabelMjd(3, rise);
            } else {
                // The images are set here as well, because an earlier date may have left them
                // swapped.
                firstArrow->setImage(platform::Image::named("bodyMoonRise"));
                first->setText(riseText);
                setLabelMjd(2, rise);
                secondArrow->setImage(platform::Image::named("bodyMoonSet"));
                second->setText(setText);
                setLabelMjd(3, set);
            }
        } else {
            second->setHidden(true);
            firstArrow->setHidden(true);
            secondArrow->setHidden(true);
            first->setText(EphemerisUtils::stringForMjd(rise, 0));
            removeLabelMjd(2);
            removeLabelMjd(3);
        }
    }
    // An end text that has become empty or filled changes how wide the start label may be, which
    // checkLabelSize settles during layout.
    setNeedsLayout();
}

void PlannerInfoPanel::refreshGalacticCenterVisibilityTimes() {
    auto m = plannerManager();
    if (!m) return;
    const auto& ev = m->getCurrentMilkyWayEvent();
    const char* values[] = {"gcMwTimeFromLabel", "gcMwTimeToLabel", "gcMwAzimuthFromLabel",
                            "gcMwAzimuthToLabel", "gcMwElevationFromLabel", "gcMwElevationToLabel"};
    auto invisible = label("gcAlwaysInvisible");
    // One message takes the place of the six values. Their dates under tags 14 and 15 stay stored,
    // but didLongPressLabel ignores hidden labels.
    if (ev.mjdVisibilityFrom() == -4) {
        for (const char* n : values) label(n)->setHidden(true);
        invisible->setHidden(false);
        invisible->setText(EphemerisUtils::mjdToString(-4));
        return;
    }
    invisible->setHidden(true);
    for (const char* n : values) label(n)->setHidden(false);
    auto& az = m->getAzimuthManager();
    label("gcMwTimeFromLabel")->setText(EphemerisUtils::mjdToString(ev.mjdVisibilityFrom()));
    label("gcMwTimeToLabel")->setText(EphemerisUtils::mjdToString(ev.mjdVisibilityTo()));
    setLabelMjd(14, ev.mjdVisibilityFrom());
    setLabelMjd(15, ev.mjdVisibilityTo());
    label("gcMwAzimuthFromLabel")->setText(degrees("%.01f°", az.azimuthForAzimuthWithTrueNorth(ev.visibilityFromAzimuth())));
    label("gcMwAzimuthToLabel")->setText(degrees("%.01f°", az.azimuthForAzimuthWithTrueNorth(ev.visibilityToAzimuth())));
    label("gcMwElevationFromLabel")->setText(galacticCenterElevationText(ev.visibilityFromElevation(), true));
    label("gcMwElevationToLabel")->setText(galacticCenterElevationText(ev.visibilityToElevation(), false));
}

void PlannerInfoPanel::refreshMilkyWayPosition() {
    auto m = plannerManager();
    if (!m) return;
    auto& az = m->getAzimuthManager();
    const auto& mw = m->getMilkyWayPosition();
    constexpr double kDeg = 180.0 / M_PI;
    label("gcAzimuthLabel")->setText(degrees("%.01f°", az.azimuthForAzimuthWithTrueNorth(mw.azimuth_)));
    label("gcElevationLabel")->setText(degrees("%.01f°", mw.elevation_));
    // The gc_max angles are in radians, unlike azimuth_ and elevation_ above, which are printed as
    // they are. The elevation is what is left to a right angle: 0.5 rad is 28.6°, leaving 61.4°.
    label("gcMwMaxElevElevationLabel")->setText(degrees("%.01f°", (M_PI / 2 - std::fabs(mw.gc_max_angle_)) * kDeg));
    label("gcMwMaxElevAzimuthLabel")
        ->setText(degrees("%.01f°", az.azimuthForAzimuthWithTrueNorth(mw.gc_max_angle_azimuth_ * kDeg)));
    milkyWayIconView_->setMilkyWayAngle(static_cast<float>(mw.gc_angle_));
    milkyWayIconView_->setSunElevation(static_cast<float>(m->getSunPosition().elevation_));
    milkyWayIconView_->setMoonPhaseIllumination(static_cast<float>(m->getMoonPhase().phase_));
    milkyWayIconView_->redraw();
}

// ---- Eclipse pages -------------------------------------------------------------------------------

std::string PlannerInfoPanel::getEclipseTitle() const {
    auto m = plannerManager();
    if (!m || !m->currentEclipse()) return "";
    const auto& e = *m->currentEclipse();
    platform::DateFormatter f;
    f.setDateStyle(platform::DateFormatter::Style::Long);
    f.setTimeStyle(platform::DateFormatter::Style::None);
    const auto date = EclipseUtil::getEclipseDate(e);
    return EclipseUtil::getEclipseType(e) + " - " + (date ? f.stringFromDate(*date) : std::string());
}

std::string PlannerInfoPanel::totalityTextForMjdDiff(double d) {
    // The difference is in days and each part is cut, not rounded. 0.003 days are 4.32 minutes and
    // read 4m 19s; 0.0425 days read 1h 1m, as seconds are left out from one hour on.
    const int h = static_cast<int>(d * 24);
    const double mf = (d * 24 - h) * 60;
    const int mi = static_cast<int>(mf);
    const int sec = static_cast<int>((mf - mi) * 60);
    char buf[64];
    if (h >= 1)
        std::snprintf(buf, sizeof buf, "%dh %dm", h, mi);
    else if (mi >= 1)
        std::snprintf(buf, sizeof buf, "%dm %ds", mi, sec);
    else
        std::snprintf(buf, sizeof buf, "%ds", sec);
    return " (" + eph("eclipse_totality") + ": " + buf + ")";
}

std::string PlannerInfoPanel::mjdtoStringWithLineBreak(double mjd, bool withSeconds) {
    std::string t = EphemerisUtils::mjdToString(mjd, withSeconds);
    // Blanks in time texts may be no-break or narrow no-break spaces.
    for (const std::string& blank : {std::string(" "), std::string("\u00a0"), std::string("\u202f")}) {
        // Only the first blank found becomes a line break, so 9:41 PM takes two lines, while a
        // time without blanks stays on one. The whole blank is replaced, as the no-break kinds
        // take more than one byte in UTF-8.
        const auto at = t.find(blank);
        if (at != std::string::npos) return t.replace(at, blank.size(), 1, '\n');
    }
    return t;
}

void PlannerInfoPanel::setToggleEclipseButtonEnabled(bool enabled) {
    toggleEclipseButton_->setButtonEnabled(enabled);
    updateEclipseLabelState(enabled);
}

// Loading only brings the title and uncovers the other two labels; their texts and the times come
// from refreshEclipseInfoAndTimes. The number of lines has to be set before the layout, which
// takes 0 as the sign for the hint shown while nothing is loaded.
void PlannerInfoPanel::updateEclipseLabelState(bool loaded) {
    auto title = label("eclipseTitle");
    if (loaded) {
        title->setText(getEclipseTitle());
        title->setNumberOfLines(1);
        layoutEclipseInfoPanel();
    } else {
        hideEclipseLabels();
        title->setText(eph("eclipse_not_loaded_tap_to_load"));
        title->setNumberOfLines(0);
        layoutEclipseInfoPanel();
        // Slot 1 doubles as the message line of the times page, and layoutEclipseTimesPanel
        // recognises the message by this very text. Its date is dropped so that a long press on
        // the message does nothing.
        eclipseLabels_[1]->setText(eph("eclipse_not_loaded"));
        removeLabelMjd(16);
        eclipseViewer_->resetView();
    }
    label("eclipseMagnitudeLabel")->setHidden(!loaded);
    label("eclipseTypeLabel")->setHidden(!loaded);
    layoutEclipseTimesPanel();
}

void PlannerInfoPanel::hideEclipseLabels() {
    for (int i = 0; i < kEclipseSlots; ++i) {
        eclipseImages_[i]->setHidden(true);
        eclipseLabels_[i]->setHidden(i != 1);
    }
}

void PlannerInfoPanel::setEclipseNotVisible() {
    label("eclipseTypeLabel")->setText(eph("eclipse_not_visible"));
    label("eclipseMagnitudeLabel")->setText(eph("eclipse_magnitude") + ": --");
    hideEclipseLabels();
    eclipseLabels_[1]->setText(eph("eclipse_not_visible"));
    removeLabelMjd(16);
}

void PlannerInfoPanel::setSlot(int slot, double mjd, double altitude, const char* image, bool withSeconds) {
    static const long tags[] = {21, 16, 17, 18, 19, 20, 22};
    auto& l = *eclipseLabels_[slot];
    auto& icon = *eclipseImages_[slot];
    // A slot with -4 disappears together with its icon and keeps its old text and date; the layout
    // then closes the gap.
    l.setHidden(mjd == -4);
    icon.setHidden(l.isHidden());
    if (l.isHidden()) return;
    // A null image keeps the picture the slot has, as for the two outer ones. Otherwise the frame
    // takes the new picture's size and only the position stays.
    if (image) {
        auto img = platform::Image::named(image)->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
        icon.setImage(img);
        auto f = icon.frame();
        icon.setFrame({f.x(), f.y(), img->size().width, img->size().height});
    }
    l.setText(mjdtoStringWithLineBreak(mjd, withSeconds));
    // Times with the body below the horizon get another colour, icon and text alike; an altitude
    // of 0 still counts as above.
    const auto colour = altitude >= 0 ? platform::Color::whiteColor() : uiColor(ColorConstants::switchBackgroundColor());
    l.setTextColor(colour);
    icon.setTintColor(colour);
    setLabelMjd(tags[slot], mjd);
}

void PlannerInfoPanel::refreshEclipseInfoAndTimes() {
    // setSlot may have left a label in the below-horizon colour, and setEclipseNotVisible doesn't
    // set one.
    for (auto& l : eclipseLabels_) l->setTextColor(platform::Color::whiteColor());
    numberFormatter_.setMinimumFractionDigits(3);
    numberFormatter_.setMaximumFractionDigits(3);
    numberFormatter_.setUsesGroupingSeparator(false);
    auto m = plannerManager();
    if (!m || !m->currentEclipse()) {
        setEclipseNotVisible();
        return;
    }
    auto typeLabel = label("eclipseTypeLabel"), magnitudeLabel = label("eclipseMagnitudeLabel");
    if (m->currentEclipse()->isSolarEclipse()) {
        // A solar eclipse has no use for the outer slots, which a lunar one may have left visible.
        for (int i : {0, 6}) {
            eclipseImages_[i]->setHidden(true);
            eclipseLabels_[i]->setHidden(true);
        }
        const auto* e = m->getSunEclipseInfo();
        if (!e || e->type == 0) {
            setEclipseNotVisible();
            return;
        }
        std::string type = eph("eclipse_type") + ": " + EclipseSolar::eclipseTypeToString(e->type);
        // The duration needs both inner times; with the code -4 for either, the difference would
        // mean nothing.
        if ((e->type == 3 || e->type == 4) && e->c2 != -4 && e->c3 != -4) type += totalityTextForMjdDiff(e->c3 - e->c2);
        typeLabel->setText(type);
        magnitudeLabel->setText(eph("eclipse_magnitude") + ": " + numberFormatter_.stringFromNumber(e->magnitude));
        const bool seconds = DevicePlatform::supportsLandscape() || DevicePlatform::hasBigAspectRatio();
        setSlot(1, e->c1, e->c1Altitude, "iconEclipseC1", seconds);
        setSlot(2, e->c2, e->c2Altitude, "iconEclipseC2", seconds);
        setSlot(3, e->maximum, e->maximumAltitude, "iconEclipseMax", seconds);
        setSlot(4, e->c3, e->c3Altitude, "iconEclipseC3", seconds);
        setSlot(5, e->c4, e->c4Altitude, "iconEclipseC4", seconds);
    } else {
        const auto* e = m->getMoonEclipseInfo();
        if (!e || e->type == 0) {
            setEclipseNotVisible();
            return;
        }
        std::string type = eph("eclipse_type") + ": " + EclipseLunar::eclipseTypeToString(e->type);
        if (e->type == 3 && e->u2 != -4 && e->u3 != -4) type += totalityTextForMjdDiff(e->u3 - e->u2);
        typeLabel->setText(type);
        magnitudeLabel->setText(eph("eclipse_magnitude") + ": " + numberFormatter_.stringFromNumber(e->umbralMagnitude) +
                                " (" + eph("eclipse_magnitude_umbral_abbr") + ") | " +
                                numberFormatter_.stringFromNumber(e->penumbralMagnitude) + " (" +
                                eph("eclipse_magnitude_penumbral_abbr") + ")");
        setSlot(0, e->p1, e->p1Altitude, nullptr, false);
        setSlot(1, e->u1, e->u1Altitude, "iconEclipseU1", false);
        setSlot(2, e->u2, e->u2Altitude, "iconEclipseU2", false);
        setSlot(3, e->maximum, e->maximumAltitude, "iconEclipseMid", false);
        setSlot(4, e->u3, e->u3Altitude, "iconEclipseU3", false);
        setSlot(5, e->u4, e->u4Altitude, "iconEclipseU4", false);
        setSlot(6, e->p4, e->p4Altitude, nullptr, false);
    }
    // Comes last, since the layout places the visible slots and the calls above decide which these
    // are.
    layoutEclipseTimesPanel();
}

void PlannerInfoPanel::refreshEclipseViewer() {
    auto m = plannerManager();
    if (!eclipseViewer_ || !m) return;
    const auto& sun = m->getSunPosition();
    const auto& moon = m->getMoonPosition();
    // The viewer gets the azimuths as the manager holds them, not the converted ones that the
    // labels print.
    eclipseViewer_->updatePositions(sun.azimuth_, sun.elevation_, m->getSunAngularDiameter(), moon.azimuth_,
                                    moon.elevation_, m->getMoonAngularDiameter(),
                                    DateEphemeris::modifiedJulianDay(m->currentDate()));
    if (m->currentEclipse() && m->currentEclipse()->isSolarEclipse())
        eclipseViewer_->updateSunEclipseTimes(m->getSunEclipseInfo());
    else
        eclipseViewer_->updateMoonEclipseTimes(m->getMoonEclipseInfo());
}

void PlannerInfoPanel::eclipseViewerTap() {
    if (!toggleEclipseButton_->buttonEnabled()) return;
    if (auto d = delegate()) d->plannerInfoPanelEclipseDrawingClicked(*this);
}

void PlannerInfoPanel::layoutEclipseInfoPanel() {
    layoutPanelButton(*toggleEclipseButton_);
    const double x0 = contentOrigin();
    const double w = static_cast<float>(panelWidth() - x0 - 10);
    auto title = label("eclipseTitle");
    // No line limit marks the hint for nothing loaded. It is measured at full width and centred: a
    // text 30 high on the 64-high page starts at 17. Otherwise the title takes the first of three
    // fixed rows.
    if (title->numberOfLines() == 0) {
        title->setFrame({x0, 0, w, 42});
        title->setFrame({x0, 0, w, title->sizeThatFits({w, 1e6}).height});
        auto f = title->frame();
        f.origin.y = (pages_[8]->bounds().height() - f.height()) / 2;
        title->setFrame(f);
    } else {
        title->setFrame({x0, 6, w, 21});
    }
    label("eclipseMagnitudeLabel")->setFrame({x0, 22, w, 21});
    label("eclipseTypeLabel")->setFrame({x0, 39, w, 21});
}

void PlannerInfoPanel::layoutEclipseTimesPanel() {
    const bool big = DevicePlatform::hasBigScreen();
    double x0 = big ? 84 : 90;
    double w = static_cast<float>(panelWidth() - x0 - 10);
    auto m = plannerManager();
    const bool solar = m && m->currentEclipse() && m->currentEclipse()->isSolarEclipse();
    auto& c1 = *eclipseLabels_[1];
    const std::string message = c1.text();
    // The message state is recognised by the text in slot 1; for a lunar eclipse the first icon
    // must also be hidden. The label then takes the room beside the viewer, and nothing else needs
    // placing, as the other slots are hidden.
    if ((message == eph("eclipse_not_visible") || message == eph("eclipse_not_loaded")) &&
        (solar || eclipseImages_[0]->isHidden())) {
        const auto v = eclipseViewer_->frame();
        c1.setFrame({x0, v.y(), w, v.height()});
        c1.setFont(platform::Font::systemFont(12));
        c1.setTextColor(platform::Color::whiteColor());
        return;
    }
    c1.setFont(platform::Font::systemFont(11));
    // A solar eclipse divides the row into five columns, a lunar one into seven. On a 375-wide
    // panel of a screen that isn't big, the solar step is 275 / 5 = 55. For a lunar eclipse on the
    // devices tested below, the row grows to 289 and reaches the panel's right edge, which gives a
    // step of 289 / 7, about 41.3.
    const int k = solar ? 5 : 7;
    if (!solar && !big && !DevicePlatform::supportsLandscape() && !DevicePlatform::hasBigAspectRatio()) {
        x0 -= 4;
        w += 14;
    }
    const double step = w / k;
    // With a 12-hour clock the AM or PM goes on a second line, so icon and label start higher to
    // keep both lines in the page.
    const bool h24 = LocaleMisc::timeIs24HourFormat(platform::Locale::currentLocale());
    const double iconTop = h24 ? (solar ? 18 : 13) : (solar ? 12 : 8);
    const double labelTop = h24 ? (solar ? 34 : 39) : (solar ? 28 : 32);
    const double iconHeight = (solar ? eclipseImages_[1] : eclipseImages_[0])->frame().height();
    double x = x0;
    // Hidden slots take no column. A solar eclipse without slots 2 and 4 fills the first three
    // columns with 1, 3 and 5. Icons and labels stay paired, because setSlot hides both together.
    for (auto& icon : eclipseImages_) {
        if (icon->isHidden()) continue;
        icon->setFrame({x, iconTop, icon->frame().width(), iconHeight});
        x += step;
    }
    x = x0;
    for (auto& l : eclipseLabels_) {
        if (l->isHidden()) continue;
        l->setFrame({x, labelTop, step, 40});
        const auto fit = l->sizeThatFits({step, 40});
        l->setFrame({x, labelTop, std::min(step, fit.width), fit.height});
        x += step;
    }
}

// ---- Meteor page ------------------------------------------------------------------------------------

void PlannerInfoPanel::setMeteorShowerLabelsHidden(bool hidden) {
    // meteorShowerLabel isn't in the list: it stays visible, as it carries the hint when there is
    // no shower to show.
    for (const char* n : {"meteorShowerPeakLabel", "radiantAzimuthLabel", "radiantAzimuthValueLabel",
                          "radiantElevationLabel", "radiantElevationValueLabel", "currentMeteorRateLabel"})
        label(n)->setHidden(hidden);
    radiantLineSeparator1View_->setHidden(hidden);
    radiantLineSeparator2View_->setHidden(hidden);
}

void PlannerInfoPanel::refreshMeteorShowerInfo() {
    auto m = plannerManager();
    auto name = label("meteorShowerLabel");
    const auto screen = platform::Screen::main().bounds().size;
    const bool small = std::min(screen.width, screen.height) < 340;
    label("radiantAzimuthLabel")->setText(eph(small ? "ephemeris_azimuth_abbr" : "ephemeris_azimuth"));
    label("radiantElevationLabel")->setText(eph(small ? "ephemeris_elevation_abbr" : "ephemeris_elevation"));
    const auto shower = m ? m->selectedMeteorShower() : nullptr;
    // Each of these cases ends in the same hint: no manager, no settings, showers switched off on
    // the map, or none selected. The missing line limit tells layoutMeteorShowerInfoPanel to
    // centre the text.
    if (!m || !m->mapSettings() || !m->mapSettings()->isMeteorShowerVisible() || !shower) {
        setMeteorShowerLabelsHidden(true);
        name->setNumberOfLines(0);
        name->setText(eph("meteor_shower_not_loaded_tap_to_load"));
        removeLabelMjd(23);
        setNeedsLayout();
        return;
    }
    const auto period = m->currentMeteorShowerActivityPeriod();
    if (!period) return;
    name->setNumberOfLines(1);
    name->setText(shower->nameWithActivityPeriod());
    auto peak = label("meteorShowerPeakLabel");
    peak->setHidden(false);
    // Two values of the peak aren't dates: -4 gives the text for no activity, 0 a pair of dashes.
    const std::string peakText = period->realPeakMjd == -4 ? eph("meteor_shower_no_activity")
                                 : period->realPeakMjd == 0 ? std::string("--")
                                                            : shower->activityPeriodPeakText(*period);
    platform::AttributedString peakLine(peakText, normalAttributes_);
    if (const auto colon = peakText.find(':'); colon != std::string::npos) peakLine.addAttributes(titleAttributes_, 0, colon);
    peak->setAttributedText(peakLine);
    auto rate = label("currentMeteorRateLabel");
    if (shower->isActiveAtDate(m->currentDate())) {
        setMeteorShowerLabelsHidden(false);
        numberFormatter_.setMinimumFractionDigits(1);
        numberFormatter_.setMaximumFractionDigits(1);
        const double mjd = DateEphemeris::modifiedJulianDay(m->currentDate());
        double azimuth = 0, elevation = 0;
        if (const auto& manager = m->meteorShowerManager())
            shower->radiantPositionAtMjd(mjd, DateEphemeris::ekDateTimeForDate(m->currentDate()).DeltaT(),
                                         manager->solarLongitudeForMjd(mjd), &azimuth, &elevation);
        label("radiantAzimuthValueLabel")
            ->setText(degrees("%.01f°", m->getAzimuthManager().azimuthForAzimuthWithTrueNorth(azimuth)));
        label("radiantElevationValueLabel")->setText(degrees("%.02f°", elevation));
        rate->setText(MeteorShower::stringForMeteorRate(shower->meteorsPerHourAtDate(m->currentDate()), numberFormatter_) +
                      " " + eph("meteors_rate_abbr"));
    } else {
        setMeteorShowerLabelsHidden(true);
        // The call above has just hidden them; an inactive shower still shows its peak and the
        // note that takes the place of the rate.
        peak->setHidden(false);
        rate->setHidden(false);
        rate->setText(eph("meteor_shower_not_active"));
    }
    // 0 has to be dropped here, because isSentinel doesn't know it and a long press would hand it
    // on as a date. -4 may be stored; it is filtered there.
    if (period->realPeakMjd != 0)
        setLabelMjd(23, period->realPeakMjd);
    else
        removeLabelMjd(23);
    setNeedsLayout();
}

void PlannerInfoPanel::layoutMeteorShowerInfoPanel() {
    layoutPanelButton(*toggleMeteorShowerButton_);
    const double x0 = contentOrigin();
    const double w = static_cast<float>(panelWidth() - x0 - 10);
    auto name = label("meteorShowerLabel");
    if (name->numberOfLines() == 0) {
        name->setFrame({x0, 0, w, 42});
        name->setFrame({x0, 0, w, name->sizeThatFits({w, 1e6}).height});
        auto f = name->frame();
        f.origin.y = (pages_[10]->bounds().height() - f.height()) / 2;
        name->setFrame(f);
    } else {
        name->setFrame({x0, 6, w, 21});
    }
    label("meteorShowerPeakLabel")->setFrame({x0, 22, w, 21});
    auto azCaption = label("radiantAzimuthLabel"), azValue = label("radiantAzimuthValueLabel");
    auto elCaption = label("radiantElevationLabel"), elValue = label("radiantElevationValueLabel");
    auto rate = label("currentMeteorRateLabel");
    // Hidden captions with a visible rate mean a shower that isn't active: the note takes the
    // whole third row.
    if (azCaption->isHidden() && !rate->isHidden()) {
        rate->setFrame({x0, 39, w, 21});
        return;
    }
    const auto aFit = azCaption->sizeThatFits({1e6, 1e6}), eFit = elCaption->sizeThatFits({1e6, 1e6});
    const double hA = aFit.height;
    const double top = 39 + (21 - hA) / 2;
    // The values get the room of a wide sample number instead of their own text, so the row
    // doesn't shift as the figures change.
    const double wA = platform::measureText("999.9º", azValue->font()).width;
    const double wE = platform::measureText("-99.99º", elValue->font()).width;
    const double sp = platform::measureText(" ", azValue->font()).width;
    azCaption->setFrame({x0, top, aFit.width, hA});
    const double x1 = x0 + aFit.width + sp;
    azValue->setFrame({x1, top, wA + 4, hA});
    radiantLineSeparator1View_->setFrame({x1 + wA + 4, top, 1, hA});
    // 4 is slack after the value, 7 the step from the separator to the next caption. With x0 = 62,
    // a caption of 50, a blank of 3 and a value of 36, the value starts at 115, the line stands at
    // 155 and the next caption at 162.
    const double x2 = x1 + wA + 4 + 7;
    elCaption->setFrame({x2, top, eFit.width, hA});
    const double x3 = x2 + eFit.width + sp;
    elValue->setFrame({x3, top, wE + 4, hA});
    radiantLineSeparator2View_->setFrame({x3 + wE + 4, top, 1, hA});
    const double rateWidth = static_cast<float>(w - aFit.width - eFit.width - (wA + 4) - (wE + 4) - 2 * sp - 12);
    rate->setFrame({x3 + wE + 4 + 7, top, rateWidth, hA});
}

// The button's state alone doesn't decide what the page shows: the refresh reads the map settings
// and the selected shower, so these have to be up to date before the call.
void PlannerInfoPanel::setToggleMeteorShowerButtonEnabled(bool enabled) {
    toggleMeteorShowerButton_->setButtonEnabled(enabled);
    refreshMeteorShowerInfo();
}

// With both bodies off the double picture stays, dimmed by the disabled state. A single body's
// picture appears only when just that one is on.
void PlannerInfoPanel::setToggleSunMoonButtonState(bool showSun, bool showMoon) {
    toggleSunMoonButton_->setImage(showSun && !showMoon   ? "toggleSunButton"
                                   : showMoon && !showSun ? "toggleMoonButton"
                                                          : "toggleSunMoonButton");
    toggleSunMoonButton_->setButtonEnabled(showSun || showMoon);
}

// ---- Reports ---------------------------------------------------------------------------------------------

void PlannerInfoPanel::didLongPressLabel(platform::LongPressGestureRecognizer& recognizer) {
    auto* l = dynamic_cast<platform::Label*>(recognizer.view());
    if (!l || l->isHidden()) return;
    if (recognizer.state() == platform::GestureState::Began) {
        auto it = labelMjds_.find(l->tag());
        // Nothing happens for a label without a date or with a code in its place. No colour is
        // saved then, which the end of the press takes as a sign to do nothing.
        if (it == labelMjds_.end() || isSentinel(it->second)) return;
        auto d = delegate();
        if (!d) return;
        d->plannerInfoPanelDidTapOnMjd(*this, it->second, l->tag() >= 16 && l->tag() <= 23);
        // Saved after the delegate call, so a colour that the delegate's work gives the label is
        // the one restored.
        oldLongPressedLabelColor_ = l->textColor();
        l->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    } else if (recognizer.state() == platform::GestureState::Ended ||
               recognizer.state() == platform::GestureState::Cancelled) {
        if (!oldLongPressedLabelColor_) return;
        l->setTextColor(*oldLongPressedLabelColor_);
        oldLongPressedLabelColor_.reset();
    }
}

void PlannerInfoPanel::didTapOnShadowObject() {
    if (auto d = delegate()) d->plannerInfoPanelDidTapOnChangeObjectHeight(*this, *shadowObjectHeightTextField_);
}
// The toggle methods pass the button on without changing it. Whether it turns on or off is decided
// outside, and the new state comes back through setButtonEnabled or the setToggle methods.
void PlannerInfoPanel::toggleShadowButtonClicked(InfoPanelButton& b) {
    if (auto d = delegate()) d->plannerInfoPanelDidTapShadowButton(*this, b);
}
void PlannerInfoPanel::toggleObstacleButtonClicked(InfoPanelButton& b) {
    if (auto d = delegate()) d->plannerInfoPanelDidTapObstacleButton(*this, b);
}
void PlannerInfoPanel::toggleSunMoonButtonClicked(InfoPanelButton& b) {
    if (auto d = delegate()) d->plannerInfoPanelDidTapSunMoonButton(*this, b);
}
void PlannerInfoPanel::toggleTwilightButtonClicked(InfoPanelButton& b) {
    if (auto d = delegate()) d->plannerInfoPanelDidTapTwilightsButton(*this, b);
}
void PlannerInfoPanel::toggleMilkyWayButtonClicked(InfoPanelButton& b) {
    if (auto d = delegate()) d->plannerInfoPanelDidTapMilkyWayButton(*this, b);
}
void PlannerInfoPanel::toggleEclipseButtonClicked(InfoPanelButton& b) {
    if (auto d = delegate()) d->plannerInfoPanelDidTapEclipseButton(*this, b);
}
void PlannerInfoPanel::toggleMeteorShowerButtonClicked(InfoPanelButton& b) {
    if (auto d = delegate()) d->plannerInfoPanelDidTapMeteorShowerButton(*this, b);
}

void PlannerInfoPanel::scrollViewDidScroll(platform::ScrollView& sv) {
    // In landscape the pages form one long list, and the delegate hears nothing of its scrolling.
    // The other two scroll callbacks follow the same rule.
    if (!DevicePlatform::isPortrait()) return;
    if (auto d = delegate()) d->plannerInfoPanelDidScroll(*this, sv);
}
void PlannerInfoPanel::scrollViewWillBeginDragging(platform::ScrollView& sv) {
    if (!DevicePlatform::isPortrait()) return;
    if (auto d = delegate()) d->plannerInfoPanelWillBeginDragging(*this, sv);
}
void PlannerInfoPanel::scrollViewDidEndDecelerating(platform::ScrollView& sv) {
    if (!DevicePlatform::isPortrait()) return;
    if (auto d = delegate()) d->plannerInfoPanelDidEndDecelerating(*this, sv);
}
void PlannerInfoPanel::uiMoonPhaseImageViewDidTap(UIMoonPhaseImageView&, std::int32_t tapCount) {
    if (auto d = delegate()) d->plannerInfoPanelDidTapMoonImage(*this, tapCount);
}
void PlannerInfoPanel::milkyWayIconViewDidTap(UIMilkyWayIconView&, std::int32_t tapCount) {
    if (auto d = delegate()) d->plannerInfoPanelDidTapMilkyWayImage(*this, tapCount);
}

}  // namespace skyvela
