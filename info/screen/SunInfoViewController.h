#pragma once
// The sun information screen: the sun's rise and set, the light of the moment and a table of
// live values for one place and one local day.
#include <memory>

#include "info/BodyInfoManager.h"
#include "info/screen/BodyInfoViews.h"
#include "info/screen/LocationInfoQuboMainViewController.h"
#include "info/screen/LocationInfoQuboViewController.h"
#include "ui/SVTableView.h"

namespace skyvela {

// Top bar of the sun page: the date and place lines, then rise and set, then the light.
class SunInfoTopView : public LocationInfoQuboTopView {
public:
    static std::shared_ptr<SunInfoTopView> create() { return platform::makeShared<SunInfoTopView>(platform::Rect{}); }
    // Rise and set texts (none hides one); the circumpolar or invisible state shows one text.
    void updateRiseSet(const std::optional<std::string>& rise, const std::optional<std::string>& set);
    void setBodyState(const std::string& stateText);
    void setLightType(const std::string& text);
    std::string lightType() const { return lightLabel_->text(); }
    const std::shared_ptr<platform::Label>& riseSetLabel() const { return riseSetLabel_; }
    void setSunColor(const platform::Color& c) { bodyImage_->setBodyColor(c); }
    // A picture in place of the sun's disc (the moon page's phase image).
    void setBodyImageView(std::shared_ptr<platform::View> v) { bodyImage_->setMoonPhaseImageView(std::move(v)); }
    const std::shared_ptr<platform::View>& bodyImageView() const { return bodyImage_->moonPhaseImageView(); }
    const std::shared_ptr<BodyInfoImageView>& bodyInfoImageView() const { return bodyImage_; }
    // 132 on big screens; on phones 90 in portrait, 84 in landscape.
    static double bodyImageViewHeight(InfoLayoutClass layout);
    void layoutSubviews() override;
    void handleDoubleTap() override;

protected:
    using LocationInfoQuboTopView::LocationInfoQuboTopView;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> riseSetLabel_, lightLabel_;
    std::string stateText_;
    std::shared_ptr<BodyInfoImageView> bodyImage_;
    platform::Point lastDoubleTap_;
};

class SunInfoView : public LocationInfoQuboView {
public:
    static std::shared_ptr<SunInfoView> create(platform::Rect frame) { return platform::makeShared<SunInfoView>(frame); }
    std::shared_ptr<LocationInfoQuboTopView> makeTopView() override { return SunInfoTopView::create(); }
    SunInfoTopView* sunTopView() const { return static_cast<SunInfoTopView*>(topView_.get()); }
    const std::shared_ptr<SVTableView>& tableView() const { return table_; }
    const std::shared_ptr<BodyInfoEventPathView>& eventPathView() const { return eventPath_; }
    const std::shared_ptr<BodyInfoElevationGraph>& elevationGraph() const { return graph_; }
    void layoutSubviews() override;

protected:
    using LocationInfoQuboView::LocationInfoQuboView;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    // Blocks a page adds below the graph (upright phones) or above the table (big screens, and
    // the right column of a phone on its side), 123 high each.
    virtual std::vector<std::shared_ptr<platform::View>> extraBlocks() const { return {}; }

private:
    std::shared_ptr<SVTableView> table_;
    std::shared_ptr<BodyInfoEventPathView> eventPath_;
    std::shared_ptr<BodyInfoElevationGraph> graph_;
};

class SunInfoMainViewController : public LocationInfoQuboMainViewController,
                                  public platform::TableViewDataSource,
                                  public platform::TableViewDelegate {
public:
    static constexpr int kRows = 8;
    static std::shared_ptr<SunInfoMainViewController> create(std::shared_ptr<LocationInfoQuboData> data) {
        return platform::makeShared<SunInfoMainViewController>(std::move(data));
    }

    std::shared_ptr<LocationInfoQuboManager> createBodyInfoManager(const std::shared_ptr<LocationInfoQuboData>& data) override {
        return SunInfoManager::create(data);
    }
    std::shared_ptr<LocationInfoQuboView> makeInfoView(platform::Rect frame) override { return SunInfoView::create(frame); }
    void displayData() override;
    std::string titleForCalendarEvent() const override;
    void loadView() override;
    void viewDidLoad() override;
    void bodyInfoMainViewControllerUnloadView() override;
    // Brings the current event into view (the strip on big screens, the page on phones).
    void scrollToCurrentEvent();
    // Strip, graph and table from the model; the page keeps its place on phones.
    void displayBodyBlocks();
    virtual int bodyType() const { return 0; }
    BodyInfoManager* bodyManager() const { return static_cast<BodyInfoManager*>(infoManager_.get()); }

    SunInfoManager* sunManager() const { return static_cast<SunInfoManager*>(infoManager_.get()); }
    SunInfoView* sunInfoView() const { return static_cast<SunInfoView*>(bodyView_.get()); }
    // The title and value of a table row.
    std::pair<std::string, std::string> rowTexts(int row) const;
    // "%dh %dm" of a number of hours (minutes rounded, 60 carried into the hours).
    static std::string minutesAndHoursStringFromHoursDiff(double hours);

    void locationInfoQuboMainInfoViewControllerDidChangeToLocation(platform::ViewController& sender,
                                                                 const std::optional<platform::Location>& location,
                                                                 bool autoUpdate) override;

    int numberOfSectionsInTableView(platform::TableView&) override { return 1; }
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return sunManager() && sunManager()->location() ? kRows : 0; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return 64.0; }
    std::optional<platform::IndexPath> tableViewWillSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return std::nullopt;
    }

protected:
    using LocationInfoQuboMainViewController::LocationInfoQuboMainViewController;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

class SunInfoViewController : public LocationInfoQuboViewController {
public:
    static constexpr const char* kClassName = "SunInfoViewController";
    static std::shared_ptr<SunInfoViewController> create() { return platform::makeShared<SunInfoViewController>(); }

    std::vector<std::shared_ptr<SVTabBarItem>> tabBarItems() override;
    // Information, calendar, AR (with heading and motion sensors), seasons or distances, share.
    static std::vector<std::shared_ptr<SVTabBarItem>> bodyTabBarItems(int bodyType);
    std::string shareFacebookText() const override;
    std::string shareTwitterText() const override;
    std::string shareEmailSubjectText() const override;
    void viewDidLoad() override;
    virtual int bodyType() const { return 0; }
    // The AR tab: the eye height is asked for once, then the body's AR view opens.
    void showAR() override;
    void presentAR();
    // Done in the AR view: the screen takes over its instant.
    void arViewControllerDidTapDoneButton(platform::ViewController& ar);

protected:
    SunInfoViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    std::shared_ptr<platform::ViewController> makeChildForTag(long tag) override;
};

}  // namespace skyvela
