#pragma once
// The hyperfocal table: for the current camera, the hyperfocal distance of every focal length
// (rows) and aperture stop (columns) in a spreadsheet grid. A selected cell opens as a drawing,
// in augmented reality, or is shared as a screenshot. The base of the depth-of-field table.
#include <memory>
#include <optional>
#include <vector>

#include "calculators/frame/CalculationShare.h"
#include "photo/AbstractCamera.h"
#include "photo/Aperture.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/Dof.h"
#include "photo/inputs/CalculatorInputValueViewController.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ar/ARViewController.h"
#include "ui/DetailViewController.h"
#include "ui/KTGridView.h"
#include "ui/SVTabBar.h"
#include "ui/SVViewControllerDelegate.h"
#include "ui/TopConfigButton.h"

namespace skyvela {

// The title strip above a table: a centred blue text on the button colour, a line under it.
class TableTitleView : public platform::View {
public:
    static std::shared_ptr<TableTitleView> create(platform::Rect frame = {}) {
        return platform::makeShared<TableTitleView>(frame);
    }
    platform::Label* titleLabel() const { return titleLabel_.get(); }
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit TableTitleView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<platform::Label> titleLabel_;
};

class HyperfocalTableView : public platform::View {
public:
    enum TabTag : long { TabVisual = 0, TabAR = 1, TabShare = 2 };
    static std::shared_ptr<HyperfocalTableView> create(platform::Rect frame) {
        return platform::makeShared<HyperfocalTableView>(frame);
    }
    TopConfigButton* cameraButton() const { return cameraButton_.get(); }
    SVTabBar* tabBar() const { return tabBar_.get(); }
    TableTitleView* tableTitle() const { return tableTitle_.get(); }
    void setTableTitle(std::shared_ptr<TableTitleView> t) { tableTitle_ = std::move(t); }
    KTGridView* gridView() const { return gridView_.get(); }
    void layoutSubviews() override;

protected:
    explicit HyperfocalTableView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;
    void addTabBar();
    // Lays the camera button in that part of the top band, clear of the notch (TopBandButton.h).
    void placeCameraButton(platform::Rect band);

private:
    std::shared_ptr<TopConfigButton> cameraButton_;
    std::shared_ptr<platform::View> cameraBackdrop_;
    std::shared_ptr<SVTabBar> tabBar_;
    std::shared_ptr<TableTitleView> tableTitle_;
    std::shared_ptr<KTGridView> gridView_;
};

class HyperfocalTableViewController : public DetailViewController,
                                      public KTGridViewDataSource,
                                      public KTGridViewDelegate,
                                      public KTTabBarDelegate,
                                      public CalculatorInputValueViewControllerDelegate,
                                      public SVViewControllerDelegate,
                                      public HeightARViewControllerDelegate,
                                      public platform::PopoverPresentationControllerDelegate,
                                      public platform::AdaptivePresentationControllerDelegate {
public:
    static constexpr const char* kClassName = "HyperfocalTableViewController";
    static std::shared_ptr<HyperfocalTableViewController> create() {
        return platform::makeShared<HyperfocalTableViewController>();
    }

    HyperfocalTableView* tableView() const { return tableView_.get(); }
    const std::vector<Aperture>& apertureStops() const { return apertureStops_; }
    const std::vector<float>& focalLengths() const { return focalLengths_; }
    const std::shared_ptr<Dof>& dofModel() const { return dofModel_; }
    const std::optional<AbstractCamera>& camera() const { return camera_; }
    CameraValuesFormatter& formatter() { return formatter_; }
    platform::Point gridViewStartOffset() const { return gridViewStartOffset_; }

    virtual std::shared_ptr<HyperfocalTableView> createTableView();
    virtual void createModels();
    virtual void loadDefaults();
    virtual void saveDefaults();
    virtual void updateCameraValues();
    // The grid's rows (focal lengths here).
    virtual unsigned long numberOfRows() const { return focalLengths_.size(); }
    static double cellWidth();
    void doCameraChange();
    void showVisualViewForDofModel(const std::shared_ptr<Dof>& model);
    virtual void showAR();
    void showActionSheet();
    platform::Rect popoverRect() const;
    // The selected cell when it lies inside the lists.
    std::optional<KTGridIndexPath> validSelection() const;
    // Puts the selected cell's values into the model; false without a valid selection.
    virtual bool prepareModelForSelection();

    // Grid.
    std::optional<unsigned long> numberOfSectionsInGridView(KTGridView&) override { return 2; }
    double widthForSection(unsigned long section) override;
    unsigned long numberOfRowsInGridView(KTGridView& grid) override { return numberOfRows(); }
    unsigned long gridViewNumberOfColsInSection(KTGridView& grid, unsigned long section) override;
    double gridViewWidthForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override { return cellWidth(); }
    std::shared_ptr<KTGridViewCell> gridViewCellForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;
    std::shared_ptr<KTGridViewCell> gridViewHeaderForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;
    void gridViewDidClickHeaderAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;
    std::optional<bool> gridViewWillSelectCellAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;

    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController* popover);
    void inputViewControllerWillCloseWithDone(CalculatorInputValueViewController& popover) override {
        inputViewControllerWillCloseWithDone(&popover);
    }
    void viewControllerDidCloseWithDone(platform::ViewController& controller, bool done) override;
    void heightARViewControllerDidClose(platform::ViewController& controller) override;
    void popoverPresentationControllerDidDismissPopover(platform::PopoverPresentationController& p) override;
    void presentationControllerWillDismiss(platform::ViewController& presented) override;
    void clearActiveItem();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;
    void didReceiveMemoryWarning() override;

protected:
    HyperfocalTableViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    // The value cell of section 1, styled; the text is the caller's.
    std::shared_ptr<KTGridViewLabelCell> valueCell(KTGridView& grid, const KTGridIndexPath& path);
    std::shared_ptr<KTGridViewLabelCell> rowLabelCell(KTGridView& grid, const KTGridIndexPath& path);
    std::shared_ptr<KTGridViewLabelCell> headerCell(KTGridView& grid, const KTGridIndexPath& path);
    void buildApertureStops();
    // Offsets and selection from two settings keys, clamped to the lists.
    void loadDefaultsWithPrefix(const std::string& prefix);
    void saveDefaultsWithPrefix(const std::string& prefix);

    std::shared_ptr<HyperfocalTableView> tableView_;
    platform::Point gridViewStartOffset_;
    std::vector<Aperture> apertureStops_;
    std::vector<float> focalLengths_;
    std::shared_ptr<Dof> dofModel_;
    std::optional<AbstractCamera> camera_;
    CameraValuesFormatter formatter_;
    CalculationShare share_;
};

}  // namespace skyvela
