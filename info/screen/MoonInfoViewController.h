/*
 * Turns the sun information screen into a moon one by inheritance: the sun classes supply the base
 * behaviour and the overrides here swap in the moon's parts. The factory methods of the main
 * controller hand back a moon manager and a moon view, which the base holds under its own general
 * types. The typed accessors then cast those inherited pointers back, so a factory and its
 * accessor have to change together. Table rows exist once the manager has a location.
 */
#pragma once
// The moon information screen: the moon's rise and set, its phase picture and text, and six live
// values for one place and one local day.
#include <memory>

#include "info/BodyInfoManager.h"
#include "info/screen/MoonInfoMoonPhasesView.h"
#include "info/screen/SunInfoViewController.h"
#include "ui/UIMoonPhaseImageView.h"

namespace skyvela {

class MoonInfoView : public SunInfoView {
public:
    static std::shared_ptr<MoonInfoView> create(platform::Rect frame) { return platform::makeShared<MoonInfoView>(frame); }
    // The top block is the inherited one, under a moon name; no second view is kept for it.
    SunInfoTopView* moonTopView() const { return sunTopView(); }
    const std::shared_ptr<UIMoonPhaseImageView>& moonImage() const { return moonImage_; }
    const std::shared_ptr<BodyInfoNumericElevationInfoView>& numericElevationView() const { return numeric_; }
    const std::shared_ptr<MoonInfoMoonPhasesView>& moonPhasesView() const { return phases_; }

protected:
    using SunInfoView::SunInfoView;
    void setUp() override;
    // The phases block comes before the numeric one. The list copies the pointers as they are at
    // the call, so both fields have to be set by then or the list holds nulls.
    std::vector<std::shared_ptr<platform::View>> extraBlocks() const override { return {phases_, numeric_}; }
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<UIMoonPhaseImageView> moonImage_;
    std::shared_ptr<BodyInfoNumericElevationInfoView> numeric_;
    std::shared_ptr<MoonInfoMoonPhasesView> phases_;
};

class MoonInfoMainViewController : public SunInfoMainViewController {
public:
    // Row indexes run from 0 to 5.
    static constexpr int kMoonRows = 6;
    static std::shared_ptr<MoonInfoMainViewController> create(std::shared_ptr<LocationInfoQuboData> data) {
        return platform::makeShared<MoonInfoMainViewController>(std::move(data));
    }
    // moonManager() casts without a check and relies on this returning a MoonInfoManager.
    std::shared_ptr<LocationInfoQuboManager> createBodyInfoManager(const std::shared_ptr<LocationInfoQuboData>& data) override {
        return MoonInfoManager::create(data);
    }
    // moonInfoView() relies in the same way on the view made here.
    std::shared_ptr<LocationInfoQuboView> makeInfoView(platform::Rect frame) override { return MoonInfoView::create(frame); }
    void displayData() override;
    std::string titleForCalendarEvent() const override;
    void loadView() override;
    void bodyInfoMainViewControllerUnloadView() override;
    int bodyType() const override { return 1; }

    // Null while infoManager_ is empty, since a static_cast of a null pointer stays null; callers
    // have to test for that, as the row count below does.
    MoonInfoManager* moonManager() const { return static_cast<MoonInfoManager*>(infoManager_.get()); }
    MoonInfoView* moonInfoView() const { return static_cast<MoonInfoView*>(bodyView_.get()); }
    std::pair<std::string, std::string> moonRowTexts(int row) const;
    // "%dd %dh %dm" of an age in days (60 minutes and 24 hours carried).
    static std::string ageString(double days);
    // The shadow ratio shown only in a dark sky with a lit moon above the horizon.
    static std::string shadowRatioText(double sunElevation, double shadowRatio, double illumination);
    // The two rise/set slots in time order; the set first when it comes first.
    static std::pair<std::string, std::string> riseSetSlots(double rise, double set);

    // With no manager or no location the table is empty, so no cell is requested before there is
    // data to fill it.
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override {
        return moonManager() && moonManager()->location() ? kMoonRows : 0;
    }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;

protected:
    using SunInfoMainViewController::SunInfoMainViewController;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

class MoonInfoViewController : public SunInfoViewController {
public:
    static constexpr const char* kClassName = "MoonInfoViewController";
    static std::shared_ptr<MoonInfoViewController> create() { return platform::makeShared<MoonInfoViewController>(); }
    std::vector<std::shared_ptr<SVTabBarItem>> tabBarItems() override;
    // The same value as in MoonInfoMainViewController; the two overrides have to agree.
    int bodyType() const override { return 1; }
    std::string shareFacebookText() const override;
    std::string shareTwitterText() const override;
    std::string shareEmailSubjectText() const override;
    void viewDidLoad() override;

protected:
    // Protected so that instances come from create(); makeShared is a friend in order to reach it.
    MoonInfoViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    std::shared_ptr<platform::ViewController> makeChildForTag(long tag) override;
};

}  // namespace skyvela
