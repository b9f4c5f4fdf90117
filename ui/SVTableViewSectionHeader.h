#pragma once
// A section header: a bold white title on the button colour with a 1-point line at the bottom.
#include <memory>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace skyvela {

class SVTableViewSectionHeader : public platform::View {
public:
    static std::shared_ptr<SVTableViewSectionHeader> create(platform::Rect frame = {});

    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    void setTitleLabel(std::shared_ptr<platform::Label> label);

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit SVTableViewSectionHeader(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<platform::Label> titleLabel_;
};

}  // namespace skyvela
