#pragma once
// A picker wheel with a fixed text beside each component's selection (the timer's "h", "min",
// "s"). The owner fills `labels` before the wheel is laid out; each label is a subview tagged
// component + 1.
#include <map>
#include <memory>
#include <string>

#include "platform/ui/PickerView.h"

namespace skyvela {

class UIPickerViewWithLabels : public platform::PickerView {
public:
    static std::shared_ptr<UIPickerViewWithLabels> create(platform::Rect frame = {});

    std::map<int, std::string>& labels() { return labels_; }
    const std::map<int, std::string>& labels() const { return labels_; }
    double rightPadding() const { return rightPadding_; }
    void setRightPadding(double p) { rightPadding_ = p; }

    void layoutSubviews() override;

protected:
    explicit UIPickerViewWithLabels(platform::Rect frame) : platform::PickerView(frame) {}

private:
    std::map<int, std::string> labels_;
    double rightPadding_ = 20;
};

}  // namespace skyvela
