#pragma once
// The circle-of-confusion screens of the advanced depth-of-field calculator: the main screen
// (computed from the camera, the largest print, the viewing distance and the eyesight, or typed),
// and the three condition screens it pushes (eyesight, viewing distance, print size). The result
// is stored only by the main screen's Done, and only when it is a positive number.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "photo/CameraValuesFormatter.h"
#include "photo/CocCalculator.h"
#include "platform/ui/TextField.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/KTSwitch.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/SVTabBar.h"
#include "ui/SVTableViewController.h"
#include "ui/SVViewControllerDelegate.h"

namespace skyvela {

class SVManagedObjectContexts;

// Lengths in the user's units for the condition screens: whole feet and inches from the total
// inches rounded first (so 1.82 m is 6 ft 0 in, never 5 ft 12 in), and back.
struct CocLengths {
    static std::pair<long, long> feetAndInches(double metres);
    static double metresFromFeetAndInches(double feet, double inches);
    // A typed number in the user's locale, its decimal separator or a point; none when unreadable.
    static std::optional<double> parse(const std::string& text);
};

class DofEyeSightViewController : public CheckmarkTableViewController {
public:
    static std::shared_ptr<DofEyeSightViewController> create(std::int32_t eyeSight) {
        return platform::makeShared<DofEyeSightViewController>(eyeSight);
    }
    std::int32_t eyeSight() const { return eyeSight_; }
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void viewDidLoad() override;

protected:
    explicit DofEyeSightViewController(std::int32_t eyeSight) : eyeSight_(eyeSight) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::int32_t eyeSight_;
    std::vector<std::string> eyeSightOptions_;
};

// A length screen: one metric field, or feet and inches; Done hands back a positive length.
class DofViewingDistanceViewController : public platform::ViewController {
public:
    static std::shared_ptr<DofViewingDistanceViewController> create(float distance) {
        return platform::makeShared<DofViewingDistanceViewController>(distance);
    }
    float distance() const { return distance_; }
    void setDistance(float d) { distance_ = d; }
    std::shared_ptr<SVViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    KTTextFieldWithUnits* distanceField() const { return distanceField_.get(); }
    KTTextFieldWithUnits* subdistanceField() const { return subdistanceField_.get(); }

    void refreshDistanceText();
    // Hands back the typed length and pops; false (the screen stays, saying why) for one out of range.
    bool doDone();
    void loadView() override;
    void viewDidLoad() override;

protected:
    explicit DofViewingDistanceViewController(float distance) : distance_(distance) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    float distance_;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
    std::shared_ptr<KTTextFieldWithUnits> distanceField_, subdistanceField_;
};

class DofMaxPrintSizeViewController : public platform::ViewController,
                                      public platform::TableViewDataSource,
                                      public platform::TableViewDelegate {
public:
    static std::shared_ptr<DofMaxPrintSizeViewController> create(float width, float height) {
        return platform::makeShared<DofMaxPrintSizeViewController>(width, height);
    }
    float printWidth() const { return printWidth_; }
    void setPrintWidth(float w) { printWidth_ = w; }
    float printHeight() const { return printHeight_; }
    void setPrintHeight(float h) { printHeight_ = h; }
    std::shared_ptr<SVViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVViewControllerDelegate> d) { delegate_ = std::move(d); }
    KTTextFieldWithUnits* widthField() const { return fields_[0].get(); }
    KTTextFieldWithUnits* heightField() const { return fields_[2].get(); }
    KTTextFieldWithUnits* diagonalField() const { return fields_[4].get(); }

    // Row 0 width, 1 height, 2 diagonal: what a change of that row's fields does.
    void textDidChange(int row);
    void updateField(int row, double metres);
    double getMetersFromRow(int row) const;
    // Hands back the size and pops; false (the screen stays, naming the field) for a side out of range.
    bool doDone();

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 3; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64.0;
    }
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

protected:
    DofMaxPrintSizeViewController(float width, float height) : printWidth_(width), printHeight_(height) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    float printWidth_, printHeight_;
    bool imperial_ = false;
    int lastChangedRow_ = -1;
    std::weak_ptr<SVViewControllerDelegate> delegate_;
    // width, subwidth, height, subheight, diagonal, subdiagonal
    std::shared_ptr<KTTextFieldWithUnits> fields_[6];
    std::shared_ptr<platform::TableView> tableView_;
};

class DofCalculateCoCViewController : public SVTableViewController,
                                      public CheckmarkTableViewControllerDelegate,
                                      public SVViewControllerDelegate,
                                      public KTTabBarDelegate,
                                      public platform::TextFieldDelegate {
public:
    static constexpr const char* kClassName = "DofCalculateCoCViewController";
    static std::shared_ptr<DofCalculateCoCViewController> create() {
        return platform::makeShared<DofCalculateCoCViewController>();
    }

    const std::shared_ptr<SVManagedObjectContexts>& managedObjectContexts() const { return contexts_; }
    void setManagedObjectContexts(std::shared_ptr<SVManagedObjectContexts> c) { contexts_ = std::move(c); }
    CocCalculator& cocCalculator() { return cocCalculator_; }
    KTSwitch* autocalculateCocSwitch() const { return switch_.get(); }
    platform::TableView* resultsTable() const { return resultsTable_.get(); }
    KTTextFieldWithUnits* cocTextField() const { return cocTextField_.get(); }
    SVTabBar* tabBar() const { return tabBar_.get(); }

    void switchChanged();
    void updateView();
    // Stores the calculator and pops, or refuses with "coc_error" and stays; true when stored.
    bool doDone();
    void showCocValueError();
    // Reads the typed value (the locale's decimal separator or a point).
    void readTypedValue();
    // Ends the typed value's editing when it is being edited; true when it was.
    bool endTyping();
    // The value shown: the adjusted circle of confusion, or none for conditions that give none.
    std::optional<float> currentCoc();

    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;
    void viewControllerDidCloseWithDone(platform::ViewController& controller, bool done) override;
    void didReceiveMemoryWarning() override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void textFieldDidEndEditing(platform::TextField& field) override;
    // Return ends the typing (and reads the value), as a tap beside the rows does.
    bool textFieldShouldReturn(platform::TextField& field) override;
    bool customTableViewDidTouchBackground(SVTableView& table) override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

protected:
    DofCalculateCoCViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void reloadTables();
    void layoutCocViews();
    std::shared_ptr<SVManagedObjectContexts> contexts_;
    CocCalculator cocCalculator_;
    CameraValuesFormatter formatter_;
    std::shared_ptr<KTSwitch> switch_;
    std::shared_ptr<platform::TableView> resultsTable_;
    std::shared_ptr<KTTextFieldWithUnits> cocTextField_;
    std::shared_ptr<SVTabBar> tabBar_;
};

}  // namespace skyvela
