#pragma once
// The focal-length popover's content: the real / 35 mm equivalent switch, the value box, the
// total with teleconverters, what the chosen type means, and a short table (teleconverter row,
// optional lock row), all inside a scroll view that fills the view.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/View.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/SVTableView.h"

namespace skyvela {

class FocalLengthInputView : public platform::View {
public:
    static std::shared_ptr<FocalLengthInputView> create(platform::Rect frame);

    platform::ScrollView* scrollView() const { return scrollView_.get(); }
    platform::SegmentedControl* scFocalLengthType() const { return scFocalLengthType_.get(); }
    KTTextFieldWithUnits* inputField() const { return inputField_.get(); }
    platform::Label* focalLengthLabel() const { return focalLengthLabel_.get(); }
    platform::Label* focalLengthTypeWarningLabel() const { return focalLengthTypeWarningLabel_.get(); }
    platform::View* separator() const { return separator_.get(); }
    SVTableView* tableView() const { return tableView_.get(); }
    std::shared_ptr<SVTableView> tableViewShared() const { return tableView_; }

    // 144 + total label + 20 + warning text + 20 + table + 20.
    double getDefaultHeight() const;
    void layoutSubviews() override;

protected:
    explicit FocalLengthInputView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    double totalLabelHeight() const;
    double warningHeight() const;
    // The width between the sides of the safe area.
    double safeWidth() const;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::SegmentedControl> scFocalLengthType_;
    std::shared_ptr<KTTextFieldWithUnits> inputField_;
    std::shared_ptr<platform::Label> focalLengthLabel_;
    std::shared_ptr<platform::Label> focalLengthTypeWarningLabel_;
    std::shared_ptr<platform::View> separator_;
    std::shared_ptr<SVTableView> tableView_;
};

}  // namespace skyvela
