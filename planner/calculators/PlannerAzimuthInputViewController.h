#pragma once
// The azimuth popover of the field-of-view and depth-of-field tools: a typed angle (0 to 360) and
// two rows, one that points the tool at the black pin now, one that keeps it pointed there.
// The answer is (angle, didChooseAlign, autoAlignWithBlackPin); a chosen align row is reported by
// its own flag, so a typed -1 stays an azimuth.
#include <memory>

#include "photo/inputs/AngleInputViewController.h"
#include "platform/ui/TableView.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableView.h"

namespace skyvela {

class PlannerAzimuthInputViewController : public AngleInputViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate {
public:
    static constexpr double kRowHeight = 64;
    static std::shared_ptr<PlannerAzimuthInputViewController> initWithFieldTitle(const std::string& title, float angle,
                                                                                 bool blackPinVisible,
                                                                                 bool autoAlignWithBlackPin);

    bool blackPinVisible() const { return blackPinVisible_; }
    bool autoAlignWithBlackPin() const { return autoAlignWithBlackPin_; }
    // Whether the popover closed through the align row (the angle then reads -1).
    bool didChooseAlign() const { return didChooseAlign_; }
    SVTableView* tableView() const { return tableView_.get(); }
    KTSwitch* linkSwitch() const { return switch_.get(); }

    void viewDidLoad() override;
    platform::Size contentSize() override;
    platform::PopoverArrowDirection arrowDirection() override;
    void switchChanged(platform::Control& sender);

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                            const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    void tableViewWillDisplayCellForRowAtIndexPath(platform::TableView& tv, platform::TableViewCell& cell,
                                                   const platform::IndexPath& path) override;
    std::optional<platform::IndexPath> tableViewWillSelectRowAtIndexPath(platform::TableView& tv,
                                                                         const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    PlannerAzimuthInputViewController(const std::string& title, float angle, bool blackPinVisible, bool autoAlign)
        : AngleInputViewController(title, angle), blackPinVisible_(blackPinVisible), autoAlignWithBlackPin_(autoAlign) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    bool blackPinVisible_;
    bool autoAlignWithBlackPin_;
    bool didChooseAlign_ = false;
    std::shared_ptr<SVTableView> tableView_;
    std::shared_ptr<KTSwitch> switch_;
};

}  // namespace skyvela
