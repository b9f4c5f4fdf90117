/*
 * Lets the user type a latitude and a longitude, either as decimal degrees or as degrees, minutes
 * and seconds, with selectors for the hemisphere. Both sets of fields exist from setUp on, and the
 * format selector decides which set is shown, laid out for, written and parsed. Fields hold
 * magnitudes when the code fills them, and the sign is carried by the hemisphere selectors.
 * Setting a coordinate fills the texts, and reading it parses the texts again, so what stands in
 * the fields is what counts. Fields are numbered 1 to 8 in reading order, which drives the
 * movement of the focus.
 */
#include "ui/SVCoordinateInputView.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/graphics/TextLayout.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text
// cannot loop for ever. An empty search text returns early, since it would match at every
// position.
std::string replacedAll(std::string s, const std::string& from, const std::string& to) {
    if (from.empty() || from == to) return s;
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}

// An empty string counts as blank too.
bool isBlank(const std::string& s) {
    return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

}  // namespace

// Needs scrollView_ to exist already. The tag has to match the mapping in fieldWithTag, and the
// delegate set on the inner field is what brings the return key to textFieldShouldReturn. Without
// a clear button the right view is removed, which leaves more room in the narrow fields.
std::shared_ptr<KTTextFieldWithUnits> SVCoordinateInputView::makeField(long tag, const std::string& unit, bool clearButton) {
    auto field = KTTextFieldWithUnits::create();
    field->setTag(tag);
    field->units()->setText(unit);
    field->units()->setFont(platform::Font::boldSystemFont(17));
    auto& inner = field->valueField();
    inner->setTextAlignment(platform::TextAlignment::Left);
    inner->setFont(platform::Font::boldSystemFont(17));
    inner->setAdjustsFontSizeToFitWidth(true);
    inner->setMinimumFontSize(10);
    inner->setKeyboardType(platform::KeyboardType::DecimalPad);
    inner->setDelegate(sharedAs<SVCoordinateInputView>());
    if (!clearButton) inner->setRightView(nullptr);
    scrollView_->addSubview(field);
    return field;
}

// Must run when a shared_ptr already owns the view, as the fields and the actions take pointers
// from sharedAs. The other methods use the controls made here without null checks, so it has to
// come before them.
void SVCoordinateInputView::setUp() {
    auto& defaults = skyvelaUserDefaults();
    const long ns = defaults.integerForKey(kUserDefaultsPlannerLatLonNS);
    const long ew = defaults.integerForKey(kUserDefaultsPlannerLatLonEW);

    scrollView_ = platform::ScrollView::create(bounds());
    addSubview(scrollView_);

    coordTypeSelector_ = platform::SegmentedControl::create({"DDD", "DMS"});
    coordTypeSelector_->setSelectedSegmentIndex(0);
    scrollView_->addSubview(coordTypeSelector_);

    auto caption = [&](const std::string& key, double size) {
        auto label = platform::Label::create(platform::localizedString(key, "Common"));
        label->setTextAlignment(platform::TextAlignment::Left);
        label->setTextColor(platform::Color::whiteColor());
        label->setBackgroundColor(platform::Color::clearColor());
        label->setFont(platform::Font::systemFont(size));
        scrollView_->addSubview(label);
        return label;
    };
    latitudeLabel_ = caption("latitude", 18);
    longitudeLabel_ = caption("longitude", 17);

    // Tags follow the reading order: 1 for decimal latitude, 2 to 4 for its three parts, 5 for
    // decimal longitude, 6 to 8 for its parts.
    latitudeTextField_ = makeField(1, "°", true);
    const char* units[3] = {"°", "'", "\""};
    for (int i = 0; i < 3; ++i) latDMS_[i] = makeField(2 + i, units[i], false);
    longitudeTextField_ = makeField(5, "°", true);
    for (int i = 0; i < 3; ++i) lonDMS_[i] = makeField(6 + i, units[i], false);

    const platform::Color tint = uiColor(ColorConstants::menuTextButtonColor());
    northSouthSelector_ = platform::SegmentedControl::create({platform::localizedString("cardinal_point_north_abbr", "Ephemeris"),
                                                              platform::localizedString("cardinal_point_south_abbr", "Ephemeris")});
    eastWestSelector_ = platform::SegmentedControl::create({platform::localizedString("cardinal_point_east_abbr", "Ephemeris"),
                                                            platform::localizedString("cardinal_point_west_abbr", "Ephemeris")});
    northSouthSelector_->setTintColor(tint);
    eastWestSelector_->setTintColor(tint);
    northSouthSelector_->setSelectedSegmentIndex(static_cast<int>(ns));
    eastWestSelector_->setSelectedSegmentIndex(static_cast<int>(ew));
    scrollView_->addSubview(northSouthSelector_);
    scrollView_->addSubview(eastWestSelector_);

    // The actions are kept by controls that this view owns, so a strong pointer in them would keep
    // the view alive. They are added after the remembered selections have been restored.
    std::weak_ptr<SVCoordinateInputView> weak = sharedAs<SVCoordinateInputView>();
    for (auto& sel : {coordTypeSelector_, northSouthSelector_, eastWestSelector_}) {
        sel->addAction(platform::ControlEvents::ValueChanged, [weak](platform::Control& c) {
            if (auto self = weak.lock()) self->segmentedControlValueChanged(static_cast<platform::SegmentedControl&>(c));
        });
    }
    updateInputVisibilty();
}

// Places one coordinate and returns the y of its lower edge, from which the caller goes on. For x
// = 0 and W = 320 the decimal field spans 20 to 210 with the selector beside it from 220 to 300.
// The three part fields are about 86.7 wide with gaps of 10 and also end at 300, so in that format
// the selector moves 52 lower, onto its own line.
double SVCoordinateInputView::layoutRow(double y, const std::shared_ptr<KTTextFieldWithUnits>& dec,
                                        const std::shared_ptr<KTTextFieldWithUnits> dms[3],
                                        const std::shared_ptr<platform::SegmentedControl>& selector, double x, double W) {
    dec->setFrame({x + 20, y, W - 130, kRowHeight});
    const double w = (W - 60) / 3;
    for (int i = 0; i < 3; ++i) dms[i]->setFrame({x + 20 + i * (w + 10), y, w, kRowHeight});
    if (selectedCoordFormat() == kFormatDMS) {
        selector->setFrame({x + 20, y + 52, W - 40, kRowHeight});
        return y + 52 + kRowHeight;
    }
    selector->setFrame({x + W - 100, y, 80, kRowHeight});
    return y + kRowHeight;
}

// Works from top to bottom, each block starting from the y the previous one returned, so a change
// of format moves all that follows.
void SVCoordinateInputView::layoutSubviews() {
    // The fields keep clear of the notch and the rounded corners of a phone turned on its side.
    const platform::EdgeInsets safe = safeAreaInsets();
    const double x = safe.left, W = std::max(0.0, bounds().size.width - safe.left - safe.right);
    // An empty caption is measured as "X", so its line keeps its height.
    const double h = std::ceil(platform::measureText(latitudeLabel_->text().empty() ? "X" : latitudeLabel_->text(),
                                                     latitudeLabel_->font())
                                   .height);
    coordTypeSelector_->setFrame({x + 20, 20, W - 40, kRowHeight});
    double y = 20 + kRowHeight + 20;
    latitudeLabel_->setFrame({x + 20, y, W - 40, h});
    y = layoutRow(y + h + 10, latitudeTextField_, latDMS_, northSouthSelector_, x, W);
    longitudeLabel_->setFrame({x + 20, y + 10, W - 40, h});
    y = layoutRow(y + 10 + h + 10, longitudeTextField_, lonDMS_, eastWestSelector_, x, W);
    scrollView_->setFrame(bounds());
    // Leaves 20 below the last row. The content scrolls and bounces vertically only when this
    // height exceeds the view.
    minHeight_ = y + 20;
    scrollView_->setContentSize({bounds().size.width, minHeight_});
    scrollView_->setAlwaysBounceHorizontal(false);
    scrollView_->setAlwaysBounceVertical(minHeight_ > bounds().size.height);
    scrollView_->setBounces(minHeight_ > bounds().size.height);
}

// More than looks depend on this: findNextResponderWithTag skips hidden fields, so the flags also
// decide where the focus can go.
void SVCoordinateInputView::updateInputVisibilty() {
    const bool dms = selectedCoordFormat() == kFormatDMS;
    latitudeTextField_->setHidden(dms);
    longitudeTextField_->setHidden(dms);
    for (int i = 0; i < 3; ++i) {
        latDMS_[i]->setHidden(!dms);
        lonDMS_[i]->setHidden(!dms);
    }
}

// Reads the control itself and not selectedCoordFormat_. A negative index, meaning no selection,
// counts as segment 0.
unsigned long SVCoordinateInputView::selectedCoordFormat() const {
    return static_cast<unsigned long>(std::max(0, coordTypeSelector_->selectedSegmentIndex()));
}

// Switches the visible fields but converts no text; the fields of the new format keep their
// content until updateCoordinateTexts runs.
void SVCoordinateInputView::setSelectedCoordFormat(unsigned long format) {
    selectedCoordFormat_ = format;
    coordTypeSelector_->setSelectedSegmentIndex(static_cast<int>(format));
    updateInputVisibilty();
    setNeedsLayout();
}

void SVCoordinateInputView::setCoordinate(platform::LocationCoordinate2D coordinate) {
    coordinate_ = coordinate;
    updateCoordinateTexts();
}

// Writes only the fields of the selected format. For -52.5125 the magnitude gives 52 degrees;
// 0.5125 * 60 = 30.75 gives 30 minutes; and (0.5125 - 30 / 60) * 3600 gives 45 seconds, while the
// selector shows south.
void SVCoordinateInputView::updateCoordinateTexts() {
    platform::NumberFormatter decimal;
    decimal.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    decimal.setLocale(platform::Locale::currentLocale());
    decimal.setMinimumFractionDigits(1);
    decimal.setMaximumFractionDigits(5);
    platform::NumberFormatter seconds;
    seconds.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    seconds.setLocale(platform::Locale::currentLocale());
    seconds.setMaximumFractionDigits(2);
    auto write = [&](double value, KTTextFieldWithUnits& dec, const std::shared_ptr<KTTextFieldWithUnits> dms[3]) {
        const double magnitude = std::fabs(value);
        if (selectedCoordFormat() == kFormatDecimal) {
            dec.valueField()->setText(decimal.stringFromNumber(static_cast<float>(magnitude)));
        } else {
            const long degrees = static_cast<long>(std::floor(magnitude));
            const double fraction = magnitude - static_cast<double>(degrees);
            const long minutes = static_cast<long>(std::floor(fraction * 60));
            const double secs = (fraction - static_cast<double>(minutes) / 60) * 3600;
            dms[0]->valueField()->setText(std::to_string(degrees));
            dms[1]->valueField()->setText(std::to_string(minutes));
            dms[2]->valueField()->setText(seconds.stringFromNumber(secs));
        }
    };
    write(coordinate_.latitude, *latitudeTextField_, latDMS_);
    write(coordinate_.longitude, *longitudeTextField_, lonDMS_);
    // The texts carry no sign, so it goes into the selectors here; zero counts as north and east.
    northSouthSelector_->setSelectedSegmentIndex(coordinate_.latitude >= 0 ? 0 : 1);
    eastWestSelector_->setSelectedSegmentIndex(coordinate_.longitude >= 0 ? 0 : 1);
}

// Turns the visible fields into degrees, or gives nullopt. Parts "52", "30" and "45" make 52 + 30
// / 60 + 45 / 3600 = 52.5125. errorIndex tells which part to correct, 0 for degrees to 2 for
// seconds; it is written only when parsing parts fails, so in decimal format, or on success, it
// keeps the caller's value.
std::optional<double> SVCoordinateInputView::valueWith(const KTTextFieldWithUnits& coord, const KTTextFieldWithUnits& deg,
                                                       const KTTextFieldWithUnits& min, const KTTextFieldWithUnits& sec,
                                                       unsigned long* errorIndex) const {
    platform::NumberFormatter parser;
    parser.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    // The local decimal separator is turned into a point and the text is read with a fixed locale.
    // Where the separator is a comma, both "52,5" and "52.5" are therefore read as 52.5.
    parser.setLocale(platform::Locale("en_US_POSIX"));
    parser.setUsesGroupingSeparator(false);
    const std::string localSeparator = platform::Locale::currentLocale().decimalSeparator();
    // Only finite numbers are coordinates: "NaN", "inf" and a number too large for a double read
    // as text that is not a number.
    auto parse = [&](const KTTextFieldWithUnits& f) -> std::optional<double> {
        const auto v = parser.numberFromString(replacedAll(f.valueField()->text(), localSeparator, "."));
        if (!v || !std::isfinite(*v)) return std::nullopt;
        return v;
    };
    if (selectedCoordFormat() == kFormatDecimal) return parse(coord);
    const KTTextFieldWithUnits* fields[3] = {&deg, &min, &sec};
    std::optional<double> values[3];
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        values[i] = parse(*fields[i]);
        any = any || values[i].has_value();
    }
    // With no number in any part there is nothing to build on, so the error points to the degrees.
    if (!any) {
        if (errorIndex) *errorIndex = 0;
        return std::nullopt;
    }
    for (int i = 0; i < 3; ++i) {
        // A blank part counts as zero as long as another part holds a number: "52", blank, "45" is
        // 52.0125. A part with other text that is not a number is an error, and the first such
        // part is reported.
        if (!values[i] && !isBlank(fields[i]->valueField()->text())) {
            if (errorIndex) *errorIndex = static_cast<unsigned long>(i);
            return std::nullopt;
        }
    }
    const double value = values[0].value_or(0) + values[1].value_or(0) / 60 + values[2].value_or(0) / 3600;
    // Each part is finite, but the sum of very large ones can still overflow.
    if (!std::isfinite(value)) {
        if (errorIndex) *errorIndex = 0;
        return std::nullopt;
    }
    return value;
}

// The selector turns only a positive number round: "33.5" with south gives -33.5, and a typed
// "-33.5" stays -33.5 with either selection.
std::optional<double> SVCoordinateInputView::latitudeValueWithErrorAtIndex(unsigned long* index) {
    auto v = valueWith(*latitudeTextField_, *latDMS_[0], *latDMS_[1], *latDMS_[2], index);
    if (v && northSouthSelector_->selectedSegmentIndex() == 1 && *v > 0) *v = -*v;
    return v;
}

std::optional<double> SVCoordinateInputView::longitudeValueWithErrorAtIndex(unsigned long* index) {
    auto v = valueWith(*longitudeTextField_, *lonDMS_[0], *lonDMS_[1], *lonDMS_[2], index);
    if (v && eastWestSelector_->selectedSegmentIndex() == 1 && *v > 0) *v = -*v;
    return v;
}

// Returns true when the latitude cannot be used: it is missing, unreadable or beyond 90 degrees
// either way. Exactly 90 is accepted. For a number out of range, index is left as it was.
bool SVCoordinateInputView::isLatitudeValidWithErrorAtIndex(unsigned long* index) {
    auto v = latitudeValueWithErrorAtIndex(index);
    return !v || std::fabs(*v) > 90;
}

// The result has the same sense as for latitude, true meaning unusable, with 180 as the last
// accepted value.
bool SVCoordinateInputView::isLongitudeValidWithErrorAtIndex(unsigned long* index) {
    auto v = longitudeValueWithErrorAtIndex(index);
    return !v || std::fabs(*v) > 180;
}

// One unreadable half makes the whole coordinate invalid, so a new latitude is not paired with an
// old longitude.
void SVCoordinateInputView::updateCoordinateValue() {
    auto lat = latitudeValueWithErrorAtIndex(nullptr);
    auto lon = longitudeValueWithErrorAtIndex(nullptr);
    coordinate_ = lat && lon ? platform::LocationCoordinate2D{*lat, *lon} : platform::kLocationCoordinate2DInvalid;
}

// Parses the fields on each call and overwrites what setCoordinate stored, so a coordinate comes
// back with the precision of its text.
platform::LocationCoordinate2D SVCoordinateInputView::coordinate() {
    updateCoordinateValue();
    return coordinate_;
}

// Accepts the index reported by the parser and limits it to 2, the last part. In decimal format
// there is one field, so the index is ignored.
void SVCoordinateInputView::setFocusOnLatitudeAtIndex(unsigned long index) {
    if (selectedCoordFormat() == kFormatDecimal) latitudeTextField_->valueField()->becomeFirstResponder();
    else latDMS_[std::min(index, 2UL)]->valueField()->becomeFirstResponder();
}

void SVCoordinateInputView::setFocusOnLongitudeAtIndex(unsigned long index) {
    if (selectedCoordFormat() == kFormatDecimal) longitudeTextField_->valueField()->becomeFirstResponder();
    else lonDMS_[std::min(index, 2UL)]->valueField()->becomeFirstResponder();
}

void SVCoordinateInputView::setFirstResponder() {
    setFocusOnLatitudeAtIndex(0);
}

// The counterpart of the tags given in setUp: tag 7 is lonDMS_[1], the minutes of longitude. Tags
// outside 1 to 8 give null.
std::shared_ptr<KTTextFieldWithUnits> SVCoordinateInputView::fieldWithTag(long tag) const {
    if (tag == 1) return latitudeTextField_;
    if (tag >= 2 && tag <= 4) return latDMS_[tag - 2];
    if (tag == 5) return longitudeTextField_;
    if (tag >= 6 && tag <= 8) return lonDMS_[tag - 6];
    return nullptr;
}

// Looks only among the fields of the selected format and gives null when none of them has the
// focus.
std::shared_ptr<KTTextFieldWithUnits> SVCoordinateInputView::activeField() const {
    const bool dms = selectedCoordFormat() == kFormatDMS;
    for (long tag : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L}) {
        const bool dmsTag = tag != 1 && tag != 5;
        if (dmsTag != dms) continue;
        auto f = fieldWithTag(tag);
        if (f->valueField()->isFirstResponder()) return f;
    }
    return nullptr;
}

void SVCoordinateInputView::segmentedControlValueChanged(platform::SegmentedControl& control) {
    if (&control == coordTypeSelector_.get()) {
        selectedCoordFormat_ = selectedCoordFormat();
        // The layout is forced at once, so the new fields are in place and visible before one
        // takes the focus. The delegate is called last and finds the view already in the new
        // format.
        setNeedsLayout();
        layoutIfNeeded();
        updateInputVisibilty();
        setFirstResponder();
        if (auto d = delegate()) d->svCoordinateInputViewDidChangeCoordinateFormat(*this);
        return;
    }
    auto& defaults = skyvelaUserDefaults();
    // Both hemispheres are saved whichever selector changed; setUp reads them back.
    defaults.setInteger(northSouthSelector_->selectedSegmentIndex(), kUserDefaultsPlannerLatLonNS);
    defaults.setInteger(eastWestSelector_->selectedSegmentIndex(), kUserDefaultsPlannerLatLonEW);
    defaults.synchronize();
}

// Starts at the given tag, wraps from 8 to 1 and skips hidden fields. In decimal format a start at
// 2 passes 3 and 4 and lands on 5. Eight tries cover each tag once, so the search ends even if no
// field is visible.
void SVCoordinateInputView::findNextResponderWithTag(long tag) {
    for (int tries = 0; tries < 8; ++tries) {
        if (tag > 8) tag = 1;
        auto f = fieldWithTag(tag);
        if (f && !f->isHidden()) {
            f->valueField()->becomeFirstResponder();
            return;
        }
        ++tag;
    }
}

bool SVCoordinateInputView::textFieldShouldReturn(platform::TextField& field) {
    for (long tag = 1; tag <= 8; ++tag) {
        // The event comes from the inner text field, so that is compared, not the surrounding
        // field with units.
        if (fieldWithTag(tag)->valueField().get() == &field) {
            findNextResponderWithTag(tag + 1);
            break;
        }
    }
    return false;
}

}  // namespace skyvela
