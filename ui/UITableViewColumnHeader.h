#pragma once
// One tappable column title of a sortable table header: the title with a sort arrow beside the
// text showing ascending, descending or no order. The owner adds its own tap action.
#include <memory>
#include <string>

#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace skyvela {

class UITableViewColumnHeader : public platform::Control {
public:
    enum Ordering : std::int32_t { OrderingNone = 0, OrderingAscending = 1, OrderingDescending = 2 };

    static std::shared_ptr<UITableViewColumnHeader> create(platform::Rect frame = {});

    std::int32_t ordering() const { return ordering_; }
    void setOrdering(std::int32_t ordering);
    void setTitle(const std::string& title);
    void setTitleTextAlignment(platform::TextAlignment alignment);
    void setFont(const platform::Font& font);
    platform::Label* titleLabel() const { return titleLabel_.get(); }
    platform::ImageView* arrow() const { return arrow_.get(); }

    void repositionArrow();
    void layoutSubviews() override;

protected:
    explicit UITableViewColumnHeader(platform::Rect frame) : platform::Control(frame) {}
    void setUp() override;

private:
    std::int32_t ordering_ = OrderingNone;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::ImageView> arrow_;
};

}  // namespace skyvela
