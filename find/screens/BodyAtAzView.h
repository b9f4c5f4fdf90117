#pragma once
// The find-at-azimuth screen's view: a two-row table at the top (date range, azimuth) and below it
// the azimuth page: the current input (the map, or another input) over a tab bar of inputs.
#include <memory>

#include "ui/SVTabBar.h"
#include "ui/SVTableView.h"

namespace skyvela {

class BodyAtAzViewDelegate {
public:
    virtual ~BodyAtAzViewDelegate() = default;
    virtual void bodyAtAzViewDidLayout() {}
};

class BodyAtAzView : public platform::View {
public:
    static constexpr double kTableHeight = 128;
    enum InputTab : long { kTab2D = 0, kTabCompass = 1, kTabAR = 2, kTabNumeric = 3 };

    static std::shared_ptr<BodyAtAzView> initWithBody(int body, platform::Rect frame);
    // Whether the device offers the compass and camera inputs (the desktop's simulated device does).
    static bool headingAvailable();
    static bool motionAvailable();

    int bodyType() const { return bodyType_; }
    const std::shared_ptr<platform::View>& mapViewContainer() const { return mapViewContainer_; }
    const std::shared_ptr<SVTableView>& tableView() const { return tableView_; }
    const std::shared_ptr<platform::View>& azimuthView() const { return azimuthView_; }
    const std::shared_ptr<SVTabBar>& tabBar() const { return tabBar_; }
    const std::shared_ptr<platform::View>& currentAzimuthTabView() const { return currentAzimuthTabView_; }
    void setDelegate(std::weak_ptr<BodyAtAzViewDelegate> d) { delegate_ = std::move(d); }

    void createAzimuthTabBar();
    void showTabView(const std::shared_ptr<platform::View>& view);
    void removeCurrentTab();
    void layoutSubviews() override;

protected:
    BodyAtAzView(platform::Rect frame, int body) : platform::View(frame), bodyType_(body) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

    int bodyType_;
    std::shared_ptr<platform::View> currentAzimuthTabView_;
    std::shared_ptr<platform::View> mapViewContainer_;
    std::weak_ptr<BodyAtAzViewDelegate> delegate_;
    std::shared_ptr<SVTableView> tableView_;
    std::shared_ptr<platform::View> azimuthView_;
    std::shared_ptr<SVTabBar> tabBar_;
};

}  // namespace skyvela
