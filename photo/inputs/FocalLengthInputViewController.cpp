#include "photo/inputs/FocalLengthInputViewController.h"

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "photo/CameraValueRange.h"
#include "photo/inputs/InputNumbers.h"
#include "photo/inputs/TeleconverterInputViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
float normalisedFactor(float f) { return f <= 0 ? 1.0f : f; }
}  // namespace

std::shared_ptr<FocalLengthInputViewController> FocalLengthInputViewController::create(
    const std::string& title, float focalLength, float teleconverter1, float teleconverter2, float cropFactor,
    int type) {
    return create(title, focalLength, teleconverter1, teleconverter2, cropFactor, type, false, false);
}

std::shared_ptr<FocalLengthInputViewController> FocalLengthInputViewController::create(
    const std::string& title, float focalLength, float teleconverter1, float teleconverter2, float cropFactor,
    int type, bool showLockButton, bool lockFocalLength) {
    return platform::makeShared<FocalLengthInputViewController>(title, focalLength, teleconverter1, teleconverter2,
                                                                cropFactor, type, showLockButton, lockFocalLength);
}

FocalLengthInputViewController::FocalLengthInputViewController(const std::string& title, float focalLength, float t1,
                                                               float t2, float cropFactor, int type,
                                                               bool showLockButton, bool lockFocalLength)
    : CalculatorInputValueViewController(title),
      focalLength_(focalLength),
      teleconverter1_(normalisedFactor(t1)),
      teleconverter2_(normalisedFactor(t2)),
      cropFactor_(std::fabs(cropFactor - 1.0f) < 0.01f ? 1.0f : cropFactor),
      focalLengthType_(type),
      showLockButton_(showLockButton),
      lockFocalLength_(lockFocalLength) {
    if (cropFactor_ == 1.0f) focalLengthType_ = 0;
}

float FocalLengthInputViewController::shownFocalLength() const {
    return focalLengthType_ == 1 ? focalLength_ * cropFactor_ : focalLength_;
}

float FocalLengthInputViewController::totalTeleconverter() const {
    return normalisedFactor(teleconverter1_) * normalisedFactor(teleconverter2_);
}

std::string FocalLengthInputViewController::teleconverterText() const {
    std::vector<std::string> parts;
    for (float f : {teleconverter1_, teleconverter2_})
        if (f > 0 && f != 1.0f) parts.push_back(formatter_.formatTeleconverter(f));
    if (parts.empty()) return platform::localizedString("calculator_none", "Calculators");
    if (parts.size() == 1) return parts[0];
    return platform::StringFormatter::format("%@ + %@", {parts[0], parts[1]}).value_or("");
}

void FocalLengthInputViewController::loadView() {
    CalculatorInputValueViewController::loadView();
    inputView_ = FocalLengthInputView::create(view()->bounds());
    inputView_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(inputView_);
}

void FocalLengthInputViewController::viewDidLoad() {
    CalculatorInputValueViewController::viewDidLoad();
    auto self = std::static_pointer_cast<FocalLengthInputViewController>(shared_from_this());
    auto tap = platform::TapGestureRecognizer::create();
    tap->addTarget(self, &FocalLengthInputViewController::backgroundTapped);
    tap->setCancelsTouchesInView(false);
    inputView_->scrollView()->addGestureRecognizer(tap);
    inputView_->scFocalLengthType()->addTarget(self, &FocalLengthInputViewController::segmentedControlValueChanged,
                                               platform::ControlEvents::ValueChanged);
    inputView_->scFocalLengthType()->setSelectedSegmentIndex(focalLengthType_);
    inputView_->scFocalLengthType()->setHidden(cropFactor_ == 1.0f);
    inputView_->tableView()->setDataSource(self);
    inputView_->tableView()->setTableDelegate(self);
    inputView_->tableView()->reloadData();
    refreshInputValues();
}

void FocalLengthInputViewController::viewWillAppear(bool animated) {
    CalculatorInputValueViewController::viewWillAppear(animated);
    if (auto selected = inputView_->tableView()->indexPathForSelectedRow())
        inputView_->tableView()->deselectRowAtIndexPath(*selected, true);
    setPreferredContentSize(contentSize());
}

void FocalLengthInputViewController::viewWillDisappear(bool animated) {
    CalculatorInputValueViewController::viewWillDisappear(animated);
    // The pushed teleconverter screen needs its back and Done buttons even in a bar-less popover.
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void FocalLengthInputViewController::refreshInputValues() {
    if (!inputView_) return;
    const bool equivalent = inputView_->scFocalLengthType()->selectedSegmentIndex() == 1;
    inputView_->focalLengthTypeWarningLabel()->setText(platform::localizedString(
        equivalent ? "focal_length_35mm" : "focal_length_nominal_equivalent", "Calculators"));
    inputView_->inputField()->valueField()->setText(formatter_.formatFocalLength(shownFocalLength(), false, false));
    const float total = totalTeleconverter();
    inputView_->focalLengthLabel()->setHidden(total == 1.0f);
    if (total != 1.0f) {
        inputView_->focalLengthLabel()->setText(platform::StringFormatter::format(
            "%@ (%@ + %@)", {formatter_.formatFocalLength(shownFocalLength() * total, true),
                             formatter_.formatFocalLength(shownFocalLength(), true),
                             formatter_.formatTeleconverter(total)}).value_or(""));
    }
    inputView_->tableView()->reloadRowsAtIndexPaths({{0, 0}}, platform::TableViewRowAnimation::None);
    inputView_->setNeedsLayout();
    inputView_->layoutIfNeeded();
}

std::optional<float> FocalLengthInputViewController::typedFocalLength() const {
    if (!inputView_) return std::nullopt;
    const auto number = InputNumbers::parse(inputView_->inputField()->valueField()->text());
    if (!number) return std::nullopt;
    const double factor = focalLengthType_ == 1 ? cropFactor_ : 1.0;
    return static_cast<float>(*number / factor / 1000.0);
}

std::optional<std::string> FocalLengthInputViewController::outOfRangeMessage() {
    if (!inputView_) return std::nullopt;
    const auto number = InputNumbers::parse(inputView_->inputField()->valueField()->text());
    // An empty field (or text that is not a number) leaves the focal length as it was.
    if (!number) return std::nullopt;
    const auto metres = typedFocalLength();
    if (metres && isCameraValueInRange(CameraValueKind::FocalLength, *metres * 1000.0)) return std::nullopt;
    // The range as the field shows it: the lens's own, or its 35 mm equivalent.
    const CameraValueRange r = cameraValueRange(CameraValueKind::FocalLength);
    const float factor = focalLengthType_ == 1 ? cropFactor_ : 1.0f;
    return rangeMessage(formatter_.formatFocalLength(static_cast<float>(r.minimum) * factor / 1000.0f, true),
                        formatter_.formatFocalLength(static_cast<float>(r.maximum) * factor / 1000.0f, true));
}

void FocalLengthInputViewController::updateValue() {
    CalculatorInputValueViewController::updateValue();
    // A length outside the lenses' range (0, a thousandth of a millimetre, a kilometre, a negative
    // one typed on a desktop keyboard) or text that is not a number leaves the focal length as it was.
    const auto metres = typedFocalLength();
    if (!metres || !isCameraValueInRange(CameraValueKind::FocalLength, *metres * 1000.0)) return;
    focalLength_ = *metres;
}

void FocalLengthInputViewController::segmentedControlValueChanged(platform::Control&) {
    updateValue();
    focalLengthType_ = inputView_->scFocalLengthType()->selectedSegmentIndex() == 1 ? 1 : 0;
    refreshInputValues();
}

platform::Size FocalLengthInputViewController::contentSize() {
    const double width = sizeForSingleTextBox().width;
    view()->layoutIfNeeded();
    return {width, inputView_->getDefaultHeight() + platform::NavigationBar::kHeight};
}

platform::PopoverArrowDirection FocalLengthInputViewController::arrowDirection() {
    return DevicePlatform::isPortrait() ? platform::PopoverArrowDirection::Up : platform::PopoverArrowDirection::Left;
}

void FocalLengthInputViewController::calculatorInputValueUnloadView() {
    inputView_.reset();
    lockSwitch_.reset();
}

void FocalLengthInputViewController::backgroundTapped(platform::GestureRecognizer& recognizer) {
    auto* scroll = inputView_->scrollView();
    auto hit = scroll->hitTest(recognizer.locationInView(scroll), nullptr);
    if (!hit || !dynamic_cast<platform::ScrollView*>(hit.get())) return;
    auto field = inputView_->inputField()->valueField();
    if (field->isEditing()) {
        field->resignFirstResponder();
        updateValue();
        refreshInputValues();
    }
}

void FocalLengthInputViewController::inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& vc) {
    auto* tc = dynamic_cast<TeleconverterInputViewController*>(&vc);
    if (!tc) return;
    teleconverter1_ = tc->teleconverter1();
    teleconverter2_ = tc->teleconverter2();
    refreshInputValues();
}

int FocalLengthInputViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    return showLockButton_ ? 2 : 1;
}

std::shared_ptr<platform::TableViewCell> FocalLengthInputViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    if (path.row == 0) {
        auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "tcCellId");
        cell->setShowDisclosureIndicator(true);
        cell->textLabel()->setText(platform::localizedString("teleconverter", "Calculators"));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        cell->detailTextLabel()->setFont(platform::Font::systemFont(18));
        cell->detailTextLabel()->setText(teleconverterText());
        return cell;
    }
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "lockCellId");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->textLabel()->setText(platform::localizedString("focal_length_lock", "Calculators"));
    lockSwitch_ = KTSwitch::create();
    lockSwitch_->setOn(lockFocalLength_);
    std::weak_ptr<FocalLengthInputViewController> weak =
        std::static_pointer_cast<FocalLengthInputViewController>(shared_from_this());
    lockSwitch_->addAction(platform::ControlEvents::ValueChanged, [weak](platform::Control& c) {
        if (auto self = weak.lock()) self->lockFocalLength_ = static_cast<KTSwitch&>(c).isOn();
    });
    cell->setAccessoryView(lockSwitch_);
    return cell;
}

void FocalLengthInputViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                      const platform::IndexPath& path) {
    if (path.row != 0) return;
    auto* nav = navigationController();
    if (!nav) return;
    auto tc = TeleconverterInputViewController::create(platform::localizedString("teleconverter", "Calculators"),
                                                       teleconverter1_, teleconverter2_);
    tc->setDelegate(std::static_pointer_cast<FocalLengthInputViewController>(shared_from_this()));
    nav->pushViewController(tc, true);
}

}  // namespace skyvela
