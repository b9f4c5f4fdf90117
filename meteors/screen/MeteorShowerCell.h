#pragma once
// A row of the radiant table: name, azimuth, elevation and rate; a selected row carries a dot.
#include <memory>

#include "platform/ui/Label.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

class MeteorShowerCell : public SVTableViewCell {
public:
    static std::shared_ptr<MeteorShowerCell> create(const std::string& reuseIdentifier) {
        return platform::makeShared<MeteorShowerCell>(reuseIdentifier);
    }
    platform::Label* nameLabel() const { return labels_[0].get(); }
    platform::Label* azimuthLabel() const { return labels_[1].get(); }
    platform::Label* elevationLabel() const { return labels_[2].get(); }
    platform::Label* rateLabel() const { return labels_[3].get(); }
    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

protected:
    explicit MeteorShowerCell(const std::string& reuseIdentifier)
        : SVTableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<platform::Label> labels_[4];
};

}  // namespace skyvela
