#pragma once
// The events panel: the next saved plans (at most five, from today on) with each plan's name and
// its date and time in the plan's own zone, or one message when there is none. Compact shows two
// rows, expanded all; a tapped row goes to the delegate with its number.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "extensions/today/TodayLocationManager.h"
#include "extensions/today/TodayUtils.h"
#include "extensions/widget/WidgetData.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/widgets/TodayPanel.h"

namespace skyvela {

// A label that reports the phases of a touch (0 began, 1 cancelled, any other ended) to a target,
// with its tag, on the next turn of the main loop.
class TodayViewLabel : public platform::Label {
public:
    using Action = std::function<void(long tag)>;
    static std::shared_ptr<TodayViewLabel> create() { return platform::makeShared<TodayViewLabel>(platform::Rect{}); }
    void setTarget(std::weak_ptr<void> target, Action action, int actionType);
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    explicit TodayViewLabel(platform::Rect frame) : platform::Label(frame) {}

private:
    void send(int phase);
    struct Pair {
        std::weak_ptr<void> target;
        Action action;
    };
    Pair pairs_[3];
};

class TodayEventsView : public platform::View {
public:
    static constexpr std::size_t kRows = 5;
    static std::shared_ptr<TodayEventsView> create(platform::Rect frame) { return makeShared<TodayEventsView>(frame); }

    void updateData(std::optional<std::vector<PlanItem>> plans);
    bool showExpanded() const { return showExpanded_; }
    void setShowExpanded(bool expanded);
    void layoutSubviews() override;
    double layoutPlansInfo();
    void selectLabel(long row);
    void deselectLabel(long row);
    void didTapOnLabel(long row);

    void setDelegate(std::weak_ptr<TodayViewDelegate> d) { delegate_ = std::move(d); }
    double contentHeight() const { return contentHeight_; }
    const platform::EdgeInsets& marginInsets() const { return marginInsets_; }
    void setMarginInsets(const platform::EdgeInsets& insets) { marginInsets_ = insets; }

    const std::shared_ptr<platform::Label>& messageLabel() const { return messageLabel_; }
    const std::vector<std::shared_ptr<TodayViewLabel>>& planTitleLabels() const { return planTitleLabels_; }
    const std::vector<std::shared_ptr<TodayViewLabel>>& planDateLabels() const { return planDateLabels_; }
    // The date line of a plan: short date and short time in the plan's zone (else the device's).
    static std::string dateText(const PlanItem& plan);

protected:
    explicit TodayEventsView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<TodayViewLabel> todayTextLabel();
    std::vector<std::shared_ptr<TodayViewLabel>> labelsArrayWithFont(const platform::Font& font);

    std::shared_ptr<platform::Label> messageLabel_;
    std::vector<std::shared_ptr<TodayViewLabel>> planTitleLabels_, planDateLabels_;
    std::optional<std::vector<PlanItem>> plans_;
    bool showExpanded_ = false;
    std::weak_ptr<TodayViewDelegate> delegate_;
    double contentHeight_ = 0;
    platform::EdgeInsets marginInsets_{0, 0, 0, 0};
};

class TodayEventsViewController : public platform::ViewController,
                                  public platform::WidgetProviding,
                                  public TodayViewDelegate {
public:
    static std::shared_ptr<TodayEventsViewController> create(TodayServices services) {
        return platform::makeShared<TodayEventsViewController>(std::move(services));
    }
    ~TodayEventsViewController() override;
    const std::shared_ptr<TodayEventsView>& todayView() const { return todayView_; }
    const std::optional<std::vector<PlanItem>>& plans() const { return plans_; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void widgetPerformUpdateWithCompletionHandler(std::function<void(platform::WidgetUpdateResult)> completion) override;
    void widgetActiveDisplayModeDidChange(platform::WidgetDisplayMode mode, platform::Size maximumSize) override;
    void todayViewDidTapOnView(platform::View& view, long type, long index) override;
    void todayViewDidLayout() override;

    void loadNextPlans();
    void displayData();
    void updateWidgetHeight();

protected:
    explicit TodayEventsViewController(TodayServices services) : services_(std::move(services)) {}

private:
    TodayServices services_;
    std::shared_ptr<TodayEventsView> todayView_;
    std::optional<std::vector<PlanItem>> plans_;
};

}  // namespace skyvela
