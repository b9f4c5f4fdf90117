#include "planner/screen/heights/AltitudesViewController.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/Obstacle.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewCell.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

std::string eph(const char* key, const char* fallback) {
    std::string text = platform::localizedString(key, "Ephemeris");
    return text.empty() || text == key ? fallback : text;
}

std::string common(const char* key, const char* fallback) {
    std::string text = platform::localizedString(key, "Common");
    return text.empty() || text == key ? fallback : text;
}

float readable(const PinLocation& pin) { return pin.isAltitudeValid() ? pin.altitude() : 0.0f; }

// The note below the rows: its text starts where the rows' titles start and keeps clear of the
// notch on either side of a phone held sideways.
class AltitudesFooterView : public platform::View {
public:
    explicit AltitudesFooterView(platform::Rect frame) : platform::View(frame) {}
    void setLabel(std::shared_ptr<platform::Label> label) {
        label_ = std::move(label);
        addSubview(label_);
        setNeedsLayout();
    }
    void layoutSubviews() override {
        platform::View::layoutSubviews();
        if (!label_) return;
        const platform::EdgeInsets safe = safeAreaInsets();
        const platform::Rect b = bounds();
        label_->setFrame({safe.left + 17, 0, std::max(0.0, b.size.width - safe.left - safe.right - 34), b.size.height});
    }

private:
    std::shared_ptr<platform::Label> label_;
};

}  // namespace

std::shared_ptr<AltitudesViewController> AltitudesViewController::initWithRedPin(const PinLocation& redPin,
                                                                                 const Obstacle& blackPin) {
    return platform::makeShared<AltitudesViewController>(redPin, blackPin);
}

std::shared_ptr<AltitudesViewController> AltitudesViewController::create() {
    SVObserver observer;
    if (auto data = skyvelaUserDefaults().dataForKey(kUserDefaultsPlannerObserver))
        if (auto stored = SVObserver::unarchive(*data)) observer = *stored;
    return initWithRedPin(observer, Obstacle());
}

AltitudesViewController::AltitudesViewController(const PinLocation& redPin, const Obstacle& blackPin) {
    redPinAltitudeManual_ = redPinManualAtOpening_ = redPin.isAltitudeSetManually();
    redPinAltitude_ = readable(redPin);
    redPinAltitudeKnown_ = redPin.isAltitudeValid();
    redPinAltitudeOffset_ = redPin.altitudeOffset();
    blackPinAltitudeManual_ = blackPinManualAtOpening_ = blackPin.isAltitudeSetManually();
    blackPinAltitude_ = readable(blackPin);
    blackPinAltitudeKnown_ = blackPin.isAltitudeValid();
    blackPinAltitudeOffset_ = blackPin.altitudeOffset();
    blackPinVisible_ = blackPin.isVisible();
    numberFormatter_.setMinimumIntegerDigits(1);
    numberFormatter_.setMaximumFractionDigits(1);
    const bool imperial = DistanceUnitsManager::sharedInstance().currentUnits() != 0;
    unitsFactor_ = imperial ? kFeetPerMetre : 1.0f;
    unitsString_ = platform::localizedString(imperial ? "unit_abbr_ft" : "unit_abbr_m", "Common");
}

AltitudesViewController::~AltitudesViewController() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

std::shared_ptr<KTTextFieldWithUnits> AltitudesViewController::makeField() {
    auto field = KTTextFieldWithUnits::create(platform::Rect{});
    field->units()->setText(unitsString_);
    field->setFontSize(15);
    field->valueField()->setKeyboardType(platform::KeyboardType::DecimalPad);
    field->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin);
    std::weak_ptr<AltitudesViewController> weak = std::static_pointer_cast<AltitudesViewController>(shared_from_this());
    const void* sender = field->valueField().get();
    field->valueField()->addAction(platform::ControlEvents::EditingChanged, [weak, sender](platform::Control&) {
        if (auto self = weak.lock()) self->textFieldDidChange(sender);
    });
    return field;
}

std::shared_ptr<platform::Label> AltitudesViewController::makeTotalLabel() {
    auto label = platform::Label::create();
    label->setFont(platform::Font::boldSystemFont(15));
    label->setTextAlignment(platform::TextAlignment::Right);
    label->setTextColor(platform::Color::whiteColor());
    label->setBackgroundColor(platform::Color::clearColor());
    label->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin);
    return label;
}

void AltitudesViewController::loadView() {
    SVTableViewController::loadView();
    std::weak_ptr<AltitudesViewController> weak = std::static_pointer_cast<AltitudesViewController>(shared_from_this());
    platform::NotificationCenter::defaultCenter().addObserver(
        this, platform::TextField::kTextDidChangeNotification, [weak](const platform::Notification& n) {
            if (auto self = weak.lock()) self->textFieldDidClearValue(n);
        });
}

void AltitudesViewController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    const auto background = uiColor(ColorConstants::menuBackgroundColor());
    view()->setBackgroundColor(background);
    auto* table = tableView();
    table->setBackgroundColor(background);
    table->setSeparatorColor(background);
    table->setClipsToBounds(true);
    setTitle(eph("planner_tab_altitudes", "Altitudes"));

    std::weak_ptr<AltitudesViewController> weak = std::static_pointer_cast<AltitudesViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doDone();
        }));
    navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doCancel();
        }));

    rpAltitudeTextField_ = makeField();
    rpAltitudeOffsetTextField_ = makeField();
    rpTotalAltitudeLabel_ = makeTotalLabel();
    if (blackPinVisible_) {
        bpAltitudeTextField_ = makeField();
        bpAltitudeOffsetTextField_ = makeField();
        bpTotalAltitudeLabel_ = makeTotalLabel();
    }
    for (auto* sw : {&rpAltitudeSwitch_, &bpAltitudeSwitch_}) {
        *sw = KTSwitch::create(platform::Rect{});
        (*sw)->addTarget(std::static_pointer_cast<AltitudesViewController>(shared_from_this()),
                         &AltitudesViewController::switchChanged, platform::ControlEvents::ValueChanged);
    }

    auto footer = platform::makeShared<AltitudesFooterView>(platform::Rect{0, 0, table->bounds().width(), 64});
    footer->setBackgroundColor(platform::Color::clearColor());
    footerLabel_ = platform::Label::create();
    footerLabel_->setFont(platform::Font::systemFont(14));
    footerLabel_->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
    footerLabel_->setNumberOfLines(3);
    const std::string format =
        eph("altitude_manual_warning", "The altitudes will be recalculated automatically if pins are moved more than %@");
    const std::string distance = unitsFactor_ != 1.0f ? "100ft" : "30m";
    footerLabel_->setText(platform::StringFormatter::format(format, {distance}).value_or(format));
    footer->setLabel(footerLabel_);
    table->setTableFooterView(footer);
    refreshTotals();
    table->reloadData();
}

void AltitudesViewController::viewWillAppear(bool animated) {
    SVTableViewController::viewWillAppear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<AltitudesViewController> weak = std::static_pointer_cast<AltitudesViewController>(shared_from_this());
    center.addObserver(this, platform::Window::kKeyboardWillShowNotification, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->keyboardWasShown(n);
    });
    center.addObserver(this, platform::Window::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
        if (auto self = weak.lock()) self->keyboardWillHide(n);
    });
}

void AltitudesViewController::viewWillDisappear(bool animated) {
    SVTableViewController::viewWillDisappear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(this, platform::Window::kKeyboardWillShowNotification);
    center.removeObserver(this, platform::Window::kKeyboardWillHideNotification);
}

void AltitudesViewController::keyboardWasShown(const platform::Notification& n) {
    const auto it = n.userInfo.find(platform::Window::kKeyboardFrameEndKey);
    if (it == n.userInfo.end() || !tableView()) return;
    const auto* height = it->second.valueForKey("height");
    auto inset = tableView()->contentInset();
    inset.bottom = height ? height->doubleValue() : 0;
    tableView()->setContentInset(inset);
}

void AltitudesViewController::keyboardWillHide(const platform::Notification&) {
    if (!tableView()) return;
    auto inset = tableView()->contentInset();
    inset.bottom = 0;
    tableView()->setContentInset(inset);
}

std::string AltitudesViewController::formatted(float metres) const {
    return numberFormatter_.stringFromNumber(static_cast<double>(metres * unitsFactor_));
}

std::string AltitudesViewController::totalText(bool known, float altitude, float offset) const {
    if (!known) return "--";
    return formatted(altitude + offset) + " " + unitsString_;
}

void AltitudesViewController::refreshTotals() {
    if (rpTotalAltitudeLabel_)
        rpTotalAltitudeLabel_->setText(totalText(redPinAltitudeKnown_, redPinAltitude_, redPinAltitudeOffset_));
    if (bpTotalAltitudeLabel_)
        bpTotalAltitudeLabel_->setText(totalText(blackPinAltitudeKnown_, blackPinAltitude_, blackPinAltitudeOffset_));
}

int AltitudesViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    const bool manual = section == 0 ? redPinAltitudeManual_ : blackPinAltitudeManual_;
    return manual ? 4 : 2;
}

std::shared_ptr<platform::View> AltitudesViewController::tableViewViewForHeaderInSection(platform::TableView& tv,
                                                                                        int section) {
    auto* sv = dynamic_cast<SVTableView*>(&tv);
    if (!sv) return nullptr;
    auto header = sv->tableViewSectionHeaderForHeight(32);
    header->titleLabel()->setText(section == 0 ? common("red_pin", "Red pin") : common("black_pin", "Black pin"));
    return header;
}

std::shared_ptr<platform::TableViewCell> AltitudesViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    const bool red = path.section == 0;
    const bool manual = red ? redPinAltitudeManual_ : blackPinAltitudeManual_;
    enum class Kind { Switch, Altitude, Offset, Total } kind;
    if (path.row == 0) kind = Kind::Switch;
    else if (path.row == 1) kind = manual ? Kind::Altitude : Kind::Total;
    else if (path.row == 2) kind = Kind::Offset;
    else kind = Kind::Total;
    const char* identifier = kind == Kind::Switch ? "cellWithSwitch" : kind == Kind::Total ? "cell" : "cellWithEditText";
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setHighlightTextWhenSelected(false);
    }
    switch (kind) {
        case Kind::Switch: {
            cell->textLabel()->setText(eph("altitude_manual", "Manual altitude"));
            auto& sw = red ? rpAltitudeSwitch_ : bpAltitudeSwitch_;
            // Setting the state must not count as the user's change.
            sw->removeAllActions();
            sw->setOn(manual, false);
            sw->addTarget(std::static_pointer_cast<AltitudesViewController>(shared_from_this()),
                          &AltitudesViewController::switchChanged, platform::ControlEvents::ValueChanged);
            cell->setAccessoryView(sw);
            break;
        }
        case Kind::Altitude:
        case Kind::Offset: {
            const bool altitude = kind == Kind::Altitude;
            cell->textLabel()->setText(altitude ? eph("altitude_text", "Altitude") : eph("altitude_add_offset", "Add offset"));
            auto& field = red ? (altitude ? rpAltitudeTextField_ : rpAltitudeOffsetTextField_)
                              : (altitude ? bpAltitudeTextField_ : bpAltitudeOffsetTextField_);
            if (!field) break;
            field->removeFromSuperview();
            for (auto& sub : std::vector<std::shared_ptr<platform::View>>(cell->contentView()->subviews()))
                if (std::dynamic_pointer_cast<KTTextFieldWithUnits>(sub)) sub->removeFromSuperview();
            field->setFrame({0, 11, 140, 42});
            const float value = red ? (altitude ? redPinAltitude_ : redPinAltitudeOffset_)
                                    : (altitude ? blackPinAltitude_ : blackPinAltitudeOffset_);
            // A height not known yet is no number: the field waits for one, showing "--".
            const bool unknown = altitude && !(red ? redPinAltitudeKnown_ : blackPinAltitudeKnown_);
            field->valueField()->setPlaceholder(altitude ? "--" : "");
            field->valueField()->setText(unknown ? "" : formatted(value));
            cell->setAccessoryView(field);
            break;
        }
        case Kind::Total: {
            cell->textLabel()->setText(manual ? eph("altitude_total", "Total altitude")
                                              : eph("altitude_total", "Altitude"));
            // The total stands where the fields stand, as the cell's accessory: clear of the notch.
            auto& label = red ? rpTotalAltitudeLabel_ : bpTotalAltitudeLabel_;
            if (!label) {
                cell->setAccessoryView(nullptr);
                break;
            }
            label->removeFromSuperview();
            label->setFrame({0, 11, 140, 42});
            cell->setAccessoryView(label);
            break;
        }
    }
    return cell;
}

void AltitudesViewController::textFieldDidChange(const void* sender) {
    struct Target {
        KTTextFieldWithUnits* field;
        float* value;
        bool* known;  // the altitude fields: a height is known once one is typed
    };
    const Target targets[] = {{rpAltitudeTextField_.get(), &redPinAltitude_, &redPinAltitudeKnown_},
                              {rpAltitudeOffsetTextField_.get(), &redPinAltitudeOffset_, nullptr},
                              {bpAltitudeTextField_.get(), &blackPinAltitude_, &blackPinAltitudeKnown_},
                              {bpAltitudeOffsetTextField_.get(), &blackPinAltitudeOffset_, nullptr}};
    for (const auto& t : targets) {
        if (!t.field || t.field->valueField().get() != sender) continue;
        const auto number = numberFormatter_.numberFromString(t.field->valueField()->text());
        const bool valid = number && std::isfinite(*number);
        *t.value = valid ? static_cast<float>(*number) / unitsFactor_ : 0.0f;
        if (t.known) *t.known = valid;
        break;
    }
    refreshTotals();
}

void AltitudesViewController::textFieldDidClearValue(const platform::Notification& n) {
    // Only text fields post this notification; the sender must be one of ours to change a value.
    if (!n.object) return;
    textFieldDidChange(n.object);
}

void AltitudesViewController::switchChanged(KTSwitch& sender) {
    const int section = &sender == rpAltitudeSwitch_.get() ? 0 : 1;
    auto* table = tableView();
    const int rows = table ? table->numberOfRowsInSection(section) : 0;
    const bool on = sender.isOn();
    (section == 0 ? redPinAltitudeManual_ : blackPinAltitudeManual_) = on;
    if (!table) return;
    table->beginUpdates();
    if (on && rows == 2)
        table->insertRowsAtIndexPaths({{section, 1}, {section, 2}}, platform::TableViewRowAnimation::Middle);
    else if (!on && rows == 4)
        table->deleteRowsAtIndexPaths({{section, 1}, {section, 2}}, platform::TableViewRowAnimation::Middle);
    table->endUpdates();
}

void AltitudesViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
    for (auto* f : {rpAltitudeTextField_.get(), rpAltitudeOffsetTextField_.get(), bpAltitudeTextField_.get(),
                    bpAltitudeOffsetTextField_.get()}) {
        if (f && f->valueField()->isFirstResponder()) {
            f->valueField()->resignFirstResponder();
            break;
        }
    }
}

bool AltitudesViewController::customTableViewDidTouchBackground(SVTableView&) {
    if (auto* window = view() ? view()->window() : nullptr)
        if (auto responder = window->firstResponder()) responder->resignFirstResponder();
    return true;
}

void AltitudesViewController::writeBack(PinLocation& pin, bool manual, bool manualAtOpening, bool known, float altitude,
                                        float offset) const {
    // A pin looked up automatically before and after keeps its altitude: a look-up that was
    // pending or had failed stays so instead of becoming sea level, and so does a manual height
    // left empty.
    if ((manual || manualAtOpening) && known) pin.setAltitude(altitude);
    pin.setAltitudeOffset(manual ? offset : 0.0f);
    if (manual) pin.setAltitudeAccuracy(PinLocation::kAccuracyManual);
    else if (pin.altitudeAccuracy() == PinLocation::kAccuracyManual) pin.setAltitudeAccuracy(0);
}

void AltitudesViewController::updateRedPinAltitudes(PinLocation& pin) const {
    writeBack(pin, redPinAltitudeManual_, redPinManualAtOpening_, redPinAltitudeKnown_, redPinAltitude_, redPinAltitudeOffset_);
}

void AltitudesViewController::updateBlackPinAltitudes(PinLocation& pin) const {
    writeBack(pin, blackPinAltitudeManual_, blackPinManualAtOpening_, blackPinAltitudeKnown_, blackPinAltitude_,
              blackPinAltitudeOffset_);
}

void AltitudesViewController::doDone() {
    auto self = shared_from_this();
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, true);
    dismissViewController(true);
}

void AltitudesViewController::doCancel() {
    auto self = shared_from_this();
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, false);
    dismissViewController(true);
}

}  // namespace skyvela
