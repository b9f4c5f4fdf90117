#pragma once
// The map-layers screen's row of one planner layer: an eye at the left switches the layer on and
// off without opening anything (a touch within 10 points of it counts), the rest of the row opens
// the layer's options when it shows a disclosure indicator and ignores touches otherwise.
// MapLayersTableHeaderView is the gray-titled section header of the map-layers and layer-options
// screens. Main thread only.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

class MapLayerTableViewCell;

class MapLayerTableViewCellDelegate {
public:
    virtual ~MapLayerTableViewCellDelegate() = default;
    virtual void mapLayerTableViewCellDidTapVisibility(MapLayerTableViewCell& cell) = 0;
};

class MapLayerTableViewCell : public SVTableViewCell {
public:
    static constexpr double kVisibilityImageWidth = 23, kEyeHitOutset = 10, kTextShift = 40;
    static std::shared_ptr<MapLayerTableViewCell> create(platform::TableViewCellStyle style,
                                                         const std::string& reuseIdentifier) {
        return platform::makeShared<MapLayerTableViewCell>(style, reuseIdentifier);
    }
    void setLayerVisible(bool visible);
    bool layerVisible() const { return visible_; }
    platform::ImageView& visibilityImageView() const { return *visibilityImageView_; }
    void setLayerDelegate(std::weak_ptr<MapLayerTableViewCellDelegate> d) { layerDelegate_ = std::move(d); }

    void layoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    MapLayerTableViewCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
        : SVTableViewCell(style, reuseIdentifier) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<platform::ImageView> visibilityImageView_;
    std::weak_ptr<MapLayerTableViewCellDelegate> layerDelegate_;
    bool visible_ = true;
    bool passedToBase_ = false;
};

class MapLayersTableHeaderView : public platform::View {
public:
    static std::shared_ptr<MapLayersTableHeaderView> create(const std::optional<std::string>& title);
    platform::Label& titleLabel() const { return *titleLabel_; }
    void layoutSubviews() override;

protected:
    explicit MapLayersTableHeaderView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> titleLabel_;
};

}  // namespace skyvela
