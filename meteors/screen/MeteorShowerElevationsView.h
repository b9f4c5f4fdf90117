#pragma once
// Where the moon and the active radiants stand at the shown instant: azimuth, elevation and
// meteors per hour, one row each (the showers by rate, highest first, then by name); a tap on a
// shower selects it for the graph.
#include <memory>
#include <vector>

#include "meteors/MeteorShowerManager.h"
#include "meteors/screen/MeteorShowerCell.h"
#include "platform/foundation/NumberFormatter.h"
#include "ui/SVTableView.h"

namespace skyvela {

class MeteorShowerElevationsViewDelegate {
public:
    virtual ~MeteorShowerElevationsViewDelegate() = default;
    virtual void didSelectMeteorShower(const MeteorShowerPtr& shower) = 0;
};

class MeteorShowerElevationsView : public platform::View,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate {
public:
    static std::shared_ptr<MeteorShowerElevationsView> create(platform::Rect frame = {}) {
        return platform::makeShared<MeteorShowerElevationsView>(frame);
    }
    void updateData(MeteorShowerManager& manager);
    double tableHeight() const { return 26.0 * static_cast<double>(meteorShowers_.size()) + 52.0; }
    platform::Size intrinsicContentSize() const override { return {-1, tableHeight() + 40}; }
    const std::vector<MeteorShowerPtr>& meteorShowers() const { return meteorShowers_; }
    const MeteorShowerPtr& selectedShower() const { return selectedShower_; }
    void setDelegate(std::weak_ptr<MeteorShowerElevationsViewDelegate> d) { delegate_ = std::move(d); }
    SVTableView* meteorShowersTable() const { return table_.get(); }
    void layoutSubviews() override;

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override {
        return static_cast<int>(meteorShowers_.size()) + 1;
    }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                            const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 26.0;
    }
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 26.0; }
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    explicit MeteorShowerElevationsView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::string degrees(double value, long maxDigits);
    std::shared_ptr<SVTableView> table_;
    std::vector<MeteorShowerPtr> meteorShowers_;
    MeteorShowerPtr selectedShower_;
    double moonAzimuth_ = 0.0, moonElevation_ = 0.0;
    AzimuthManager* azimuthManager_ = nullptr;
    platform::NumberFormatter numberFormatter_;
    std::weak_ptr<MeteorShowerElevationsViewDelegate> delegate_;
};

}  // namespace skyvela
