#include "extensions/today/TodayEventsView.h"

#include <algorithm>
#include <cmath>

#include "core/astro/EphemerisTexts.h"
#include "core/geo/ColorConstants.h"
#include "extensions/widget/WidgetAstrolib.h"
#include "extensions/widget/WidgetKinds.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/TextLayout.h"
#include "ui/UIColor.h"

namespace skyvela {

// --- TodayViewLabel -------------------------------------------------------------------------------

void TodayViewLabel::setTarget(std::weak_ptr<void> target, Action action, int actionType) {
    const int i = actionType == 0 ? 0 : actionType == 1 ? 1 : 2;
    pairs_[i] = {std::move(target), std::move(action)};
}

void TodayViewLabel::send(int phase) {
    const Pair pair = pairs_[phase];
    if (pair.target.expired() || !pair.action) return;
    const long row = tag();
    platform::RunLoop::main().post([pair, row] {
        if (!pair.target.expired()) pair.action(row);
    });
}

void TodayViewLabel::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    platform::Label::touchesBegan(touches, event);
    send(0);
}

void TodayViewLabel::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    platform::Label::touchesCancelled(touches, event);
    send(1);
}

void TodayViewLabel::touchesEnded(const platform::TouchSet& touches, const platform::Event& event) {
    platform::Label::touchesEnded(touches, event);
    send(2);
}

// --- TodayEventsView ------------------------------------------------------------------------------

std::shared_ptr<TodayViewLabel> TodayEventsView::todayTextLabel() {
    auto label = TodayViewLabel::create();
    label->setFont(platform::Font::systemFont(15));
    label->setTextColor(TodayUtils::textColor());
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(2.0 / 3.0);
    label->setUserInteractionEnabled(true);
    std::weak_ptr<TodayEventsView> weak = std::static_pointer_cast<TodayEventsView>(shared_from_this());
    std::weak_ptr<void> target = weak;
    label->setTarget(target, [weak](long row) { if (auto v = weak.lock()) v->selectLabel(row); }, 0);
    label->setTarget(target, [weak](long row) { if (auto v = weak.lock()) v->deselectLabel(row); }, 1);
    label->setTarget(target, [weak](long row) { if (auto v = weak.lock()) v->didTapOnLabel(row); }, 2);
    return label;
}

std::vector<std::shared_ptr<TodayViewLabel>> TodayEventsView::labelsArrayWithFont(const platform::Font& font) {
    std::vector<std::shared_ptr<TodayViewLabel>> labels;
    for (std::size_t i = 0; i < kRows; ++i) {
        auto label = todayTextLabel();
        label->setNumberOfLines(2);
        label->setFont(font);
        label->setTag(static_cast<long>(i));
        addSubview(label);
        labels.push_back(label);
    }
    return labels;
}

void TodayEventsView::setUp() {
    platform::View::setUp();
    messageLabel_ = TodayUtils::textLabel();
    messageLabel_->setNumberOfLines(0);
    addSubview(messageLabel_);
    planTitleLabels_ = labelsArrayWithFont(platform::Font::boldSystemFont(15));
    planDateLabels_ = labelsArrayWithFont(platform::Font::systemFont(15));
    showExpanded_ = DeviceSystemMajorVersion() < 10;
}

std::string TodayEventsView::dateText(const PlanItem& plan) {
    // One formatter for the life of the process; each row gives it its own zone.
    static platform::DateFormatter dateFormatter = [] {
        platform::DateFormatter f;
        f.setDateStyle(platform::DateFormatter::Style::Short);
        f.setTimeStyle(platform::DateFormatter::Style::None);
        return f;
    }();
    static platform::DateFormatter timeFormatter = [] {
        platform::DateFormatter f;
        f.setDateStyle(platform::DateFormatter::Style::None);
        f.setTimeStyle(platform::DateFormatter::Style::Short);
        return f;
    }();
    if (!plan.date) return "";
    const platform::TimeZone zone = plan.timeZone.value_or(platform::TimeZone::systemTimeZone());
    dateFormatter.setTimeZone(zone);
    timeFormatter.setTimeZone(zone);
    std::string text = texts::format("%@ %@", {dateFormatter.stringFromDate(*plan.date), timeFormatter.stringFromDate(*plan.date)});
    // A plan's time is in its own zone: named when this machine's zone would read it otherwise.
    if (const std::string note = WidgetAstrolib::zoneNoteFor(zone, *plan.date); !note.empty()) text += " " + note;
    return text;
}

void TodayEventsView::updateData(std::optional<std::vector<PlanItem>> plans) {
    plans_ = std::move(plans);
    if (!plans_ || plans_->empty()) messageLabel_->setText(texts::localized(texts::kCommonTable, "plan_no_scheduled"));
    setNeedsLayout();
    layoutIfNeeded();
}

void TodayEventsView::setShowExpanded(bool expanded) {
    showExpanded_ = expanded;
    setNeedsLayout();
    layoutIfNeeded();
}

void TodayEventsView::layoutSubviews() {
    platform::View::layoutSubviews();
    contentHeight_ = layoutPlansInfo();
    if (auto d = delegate_.lock()) d->todayViewDidLayout();
}

double TodayEventsView::layoutPlansInfo() {
    const double l = marginInsets_.left, v = frame().size.width;
    const bool hasPlans = plans_ && !plans_->empty();
    double top = 12;
    messageLabel_->setHidden(hasPlans);
    if (!hasPlans) {
        const double w = v - l - kWidgetRightMargin;
        const double h = std::min(platform::measureText(messageLabel_->text(), messageLabel_->font(), w).height, 10000.0);
        messageLabel_->setFrame({l, 12, w, h});
        top = h + 12;
    }
    const bool twoColumns = TodayUtils::shouldLayoutWithTwoColumns(frame());
    const double c = twoColumns ? (v - 2 * l - kWidgetRightMargin) / 2 : v - l - kWidgetRightMargin;
    const std::size_t count = plans_ ? std::min(plans_->size(), kRows) : 0;
    const std::size_t shown = !plans_ ? 0 : showExpanded_ ? count : std::min<std::size_t>(count, 2);
    const double g = showExpanded_ ? 12 : 8;
    double x = l, y = g, t1 = 0, t2 = 0;
    // Two lines at most, measured only as far as they show (a plan's name may be long).
    auto height = [c](const platform::Label& label) {
        return platform::measureText(label.text(), label.font(), c, platform::LineBreakMode::WordWrap, 2).height;
    };
    for (std::size_t i = 0; i < kRows; ++i) {
        auto& title = *planTitleLabels_[i];
        auto& date = *planDateLabels_[i];
        const bool visible = i < shown;
        title.setHidden(!visible);
        date.setHidden(!visible);
        if (!visible) continue;
        const PlanItem& plan = (*plans_)[i];
        title.setText(plan.name.value_or(""));
        date.setText(dateText(plan));
        const double th = height(title), dh = height(date);
        title.setFrame({x, y, c, th});
        date.setFrame({x, y + th + 5, c, dh});
        const double h = th + 5 + dh;
        y += h + g;
        if (!twoColumns || i <= 2) t1 += h + 12;
        else t2 += h + 12;
        if (twoColumns && i == 2) {
            x = l + c + l;
            y = 12;
        }
    }
    return top + std::max(t1, t2) + 8;
}

void TodayEventsView::selectLabel(long row) {
    if (row < 0 || row >= static_cast<long>(kRows)) return;
    const platform::Color yellow = uiColor(ColorConstants::skyvelaYellow());
    planTitleLabels_[static_cast<std::size_t>(row)]->setTextColor(yellow);
    planDateLabels_[static_cast<std::size_t>(row)]->setTextColor(yellow);
}

void TodayEventsView::deselectLabel(long row) {
    if (row < 0 || row >= static_cast<long>(kRows)) return;
    planTitleLabels_[static_cast<std::size_t>(row)]->setTextColor(TodayUtils::textColor());
    planDateLabels_[static_cast<std::size_t>(row)]->setTextColor(TodayUtils::textColor());
}

void TodayEventsView::didTapOnLabel(long row) {
    if (auto d = delegate_.lock()) d->todayViewDidTapOnView(*this, kTodayTapPlan, row);
    deselectLabel(row);
}

// --- TodayEventsViewController --------------------------------------------------------------------

TodayEventsViewController::~TodayEventsViewController() {
    if (todayView_) todayView_->setDelegate({});
}

void TodayEventsViewController::loadView() {
    platform::ViewController::loadView();
    todayView_ = TodayEventsView::create(view()->bounds());
    todayView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    todayView_->setDelegate(std::dynamic_pointer_cast<TodayViewDelegate>(shared_from_this()));
    view()->addSubview(todayView_);
}

void TodayEventsViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    if (extensionContext().supportsDisplayModes()) {
        extensionContext().setWidgetLargestAvailableDisplayMode(platform::WidgetDisplayMode::expanded);
        todayView_->setMarginInsets({0, 37, 39, 0});
    }
    loadNextPlans();
    displayData();
}

void TodayEventsViewController::loadNextPlans() {
    if (services_.storePath.empty()) {
        plans_.reset();
        todayView_->updateData(std::nullopt);
        return;
    }
    plans_ = PlansProvider(services_.storePath).loadPlans(TodayEventsView::kRows);
}

void TodayEventsViewController::displayData() { todayView_->updateData(plans_); }

void TodayEventsViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    displayData();
}

void TodayEventsViewController::widgetPerformUpdateWithCompletionHandler(
    std::function<void(platform::WidgetUpdateResult)> completion) {
    displayData();
    if (completion) completion(platform::WidgetUpdateResult::newData);
}

void TodayEventsViewController::widgetActiveDisplayModeDidChange(platform::WidgetDisplayMode mode, platform::Size maximumSize) {
    todayView_->setShowExpanded(mode == platform::WidgetDisplayMode::expanded);
    if (mode == platform::WidgetDisplayMode::compact) setPreferredContentSize(maximumSize);
    else setPreferredContentSize({view()->frame().size.width, std::trunc(todayView_->contentHeight())});
}

void TodayEventsViewController::todayViewDidLayout() { updateWidgetHeight(); }

void TodayEventsViewController::updateWidgetHeight() {
    const double h = todayView_->contentHeight();
    if (preferredContentSize().height != h) setPreferredContentSize({view()->frame().size.width, std::trunc(h)});
}

void TodayEventsViewController::todayViewDidTapOnView(platform::View&, long, long index) {
    if (!plans_ || index < 0 || index >= static_cast<long>(plans_->size())) return;
    const PlanItem& plan = (*plans_)[static_cast<std::size_t>(index)];
    if (!plan.objectId) return;
    extensionContext().openURL("skyvela://plan?id=" + *plan.objectId);
}

}  // namespace skyvela
