#pragma once
// A table cell with a social-network icon before its title.
#include <memory>

#include "platform/ui/ImageView.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

class SVTableSocialNetworkViewCell : public SVTableViewCell {
public:
    static std::shared_ptr<SVTableSocialNetworkViewCell> create(platform::TableViewCellStyle style,
                                                                const std::string& reuseIdentifier = {});

    platform::ImageView* socialNetworkImageView() const { return socialNetworkImageView_.get(); }
    void layoutSubviews() override;

protected:
    SVTableSocialNetworkViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
        : SVTableViewCell(style, reuseIdentifier) {}
    void setUp() override;

private:
    std::shared_ptr<platform::ImageView> socialNetworkImageView_;
};

}  // namespace skyvela
