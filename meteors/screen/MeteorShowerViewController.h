#pragma once
// One shower in one activity period: a picture header with the name, class and activity dates,
// the peak at the observer's place (date, rate, moon), and ten rows of catalogue data. Opening
// it moves the calendar page's manager to the peak.
#include <memory>
#include <string>

#include "meteors/MeteorShowerManager.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "ui/EnergyBarView.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewCell.h"
#include "ui/SVViewControllerDelegate.h"
#include "platform/ui/ActivityViewController.h"
#include "ui/CustomMailActivity.h"
#include "ui/CustomSendToPlannerActivity.h"
#include "ui/SVTabBar.h"
#include "ui/UIMoonPhaseImageView.h"

namespace skyvela {

// The first row of the detail screen: the peak at the place with its energy and the moon.
class MeteorShowerInfoTableViewCell : public SVTableViewCell {
public:
    static std::shared_ptr<MeteorShowerInfoTableViewCell> create(const std::string& reuseIdentifier) {
        return platform::makeShared<MeteorShowerInfoTableViewCell>(reuseIdentifier);
    }
    void UpdateActivityPeriod(const MeteorShowerActivityPeriod& period, const MoonPhaseResult& moonPhase,
                              bool isSupermoon, const platform::DateFormatter& dateTimeFormatter,
                              platform::NumberFormatter& numberFormatter);
    platform::Label* titleLabel() const { return titleLabel_.get(); }
    platform::Label* valueLabel() const { return valueLabel_.get(); }
    platform::Label* moonPhaseLabel() const { return moonPhaseLabel_.get(); }
    UIMoonPhaseImageView* moonView() const { return moonView_.get(); }
    void layoutSubviews() override;

protected:
    explicit MeteorShowerInfoTableViewCell(const std::string& reuseIdentifier)
        : SVTableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<EnergyBarView> energyView_;
    std::shared_ptr<UIMoonPhaseImageView> moonView_;
    std::shared_ptr<platform::Label> titleLabel_, valueLabel_, moonPhaseLabel_;
};

// The picture header: the constellation's figure, the name, the class and the activity dates.
class MeteorShowerTopView : public platform::View {
public:
    static std::shared_ptr<MeteorShowerTopView> create(platform::Rect frame = {}) {
        return platform::makeShared<MeteorShowerTopView>(frame);
    }
    platform::ImageView* imageView() const { return imageView_.get(); }
    platform::Label* nameLabel() const { return nameLabel_.get(); }
    platform::Label* classLabel() const { return classLabel_.get(); }
    platform::Label* activityLabel() const { return activityLabel_.get(); }
    void updateImageViewContentMode();
    void layoutSubviews() override;

protected:
    explicit MeteorShowerTopView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<platform::ImageView> backgroundView_, imageView_;
    std::shared_ptr<platform::Label> nameLabel_, classLabel_, activityLabel_;
};

class MeteorShowerViewController : public platform::ViewController,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public KTTabBarDelegate,
                                   public CustomMailActivityDelegate,
                                   public CustomSendToPlannerActivityDelegate {
public:
    enum Tag : long { kTagAR = 0, kTagAction = 1 };
    static std::shared_ptr<MeteorShowerViewController> create(MeteorShowerPtr shower,
                                                              std::shared_ptr<MeteorShowerManager> manager) {
        return platform::makeShared<MeteorShowerViewController>(std::move(shower), std::move(manager));
    }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }

    // "%dh %dm" of a right ascension in radians; minutes that round to 60 carry into the hour.
    static std::string rightAscensionText(double rightAscension);
    // One decimal, "+" only above zero, then "°".
    static std::string declinationText(double declination, platform::NumberFormatter& formatter);
    // The localized class name of a shower class (1 major, 2 minor, 3 variable, else weak).
    static std::string meteorShowerClass(std::int64_t showerClass);
    // Title and value of data row 1 to 10.
    std::pair<std::string, std::string> dataRow(int row);

    const MeteorShowerActivityPeriodPtr& activityPeriod() const { return activityPeriod_; }
    // The peak the share entries use: the local one, else the nominal one.
    std::optional<platform::Date> peakDate() const;
    const std::shared_ptr<SVTabBar>& tabBar() const { return tabBar_; }
    const std::shared_ptr<platform::ActivityViewController>& activityController() const { return activityController_; }
    std::vector<std::shared_ptr<SVTabBarItem>> tabBarItems() const;
    void showShareAction();
    void showAR();
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void performMailActivity(CustomMailActivity& activity) override;
    void performSendToPlannerActivity(CustomSendToPlannerActivity& activity) override;
    MeteorShowerTopView* headerView() const { return headerView_.get(); }
    SVTableView* tableView() const { return tableView_.get(); }

    void loadView() override;
    void viewDidLayoutSubviews() override;
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 11; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                            const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64.0;
    }
    std::optional<platform::IndexPath> tableViewWillSelectRowAtIndexPath(platform::TableView& tv,
                                                                         const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    MeteorShowerViewController(MeteorShowerPtr shower, std::shared_ptr<MeteorShowerManager> manager);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    MeteorShowerPtr shower_;
    std::shared_ptr<MeteorShowerManager> manager_;
    MeteorShowerActivityPeriodPtr activityPeriod_;
    platform::DateFormatter dateFormatter_, dateTimeFormatter_;
    platform::NumberFormatter numberFormatter_;
    std::shared_ptr<MeteorShowerTopView> headerView_;
    std::shared_ptr<SVTableView> tableView_;
    std::shared_ptr<SVTabBar> tabBar_;
    std::shared_ptr<platform::ActivityViewController> activityController_;
    std::shared_ptr<platform::Image> screenshot_;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
};

}  // namespace skyvela
