#pragma once
// The editor of one user camera: name, sensor size, megapixels or film, circle of confusion
// (computed or typed), and an optional fixed focal length and aperture. The camera lives in a
// child context given by the camera picker, which saves it when the editor reports save or delete.
#include <memory>
#include <vector>

#include "photo/Aperture.h"
#include "photo/CameraValuesFormatter.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/TextField.h"
#include "shell/CustomCamera.h"
#include "ui/KTRoundedTextField.h"
#include "ui/KTSwitch.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/SVTabBar.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

class NewCameraViewController;

class NewCameraViewControllerProtocol {
public:
    virtual ~NewCameraViewControllerProtocol() = default;
    // Actions: 1 delete, 2 save, 3 select. The editor leaves only on true.
    virtual bool newCameraViewControllerDidFinishWithAction(NewCameraViewController& editor, int action) = 0;
};

class NewCameraViewController : public platform::ViewController,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::TextFieldDelegate,
                                public platform::PickerViewDataSource,
                                public platform::PickerViewDelegate,
                                public KTTabBarDelegate {
public:
    static constexpr const char* kClassName = "NewCameraViewController";
    enum Action { DeleteAction = 1, SaveAction = 2, SelectAction = 3 };

    static std::shared_ptr<NewCameraViewController> create(std::shared_ptr<CustomCamera> camera,
                                                           std::shared_ptr<platform::ManagedObjectContext> context);

    const std::shared_ptr<CustomCamera>& customCamera() const { return customCamera_; }
    const std::shared_ptr<platform::ManagedObjectContext>& managedObjectContext() const { return context_; }
    std::shared_ptr<NewCameraViewControllerProtocol> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<NewCameraViewControllerProtocol> d) { delegate_ = std::move(d); }

    // --- The form (for the tests and the keyboard) --------------------------------------------
    SVTableView* tableView() const { return tableView_.get(); }
    SVTabBar* tabBar() const { return tabBar_.get(); }
    KTRoundedTextField* cameraNameTextField() const { return cameraNameTextField_.get(); }
    KTTextFieldWithUnits* sensorWidthTextField() const { return sensorWidthTextField_.get(); }
    KTTextFieldWithUnits* sensorHeightTextField() const { return sensorHeightTextField_.get(); }
    KTTextFieldWithUnits* megapixelsTextField() const { return megapixelsTextField_.get(); }
    KTTextFieldWithUnits* cocTextField() const { return cocTextField_.get(); }
    KTTextFieldWithUnits* focalLengthTextField() const { return focalLengthTextField_.get(); }
    platform::Label* cropFactorLabel() const { return cropFactorLabel_.get(); }
    platform::Label* cocLabel() const { return cocLabel_.get(); }
    KTSwitch* autocalculateCocSwitch() const { return autocalculateCocSwitch_.get(); }
    KTSwitch* filmCameraSwitch() const { return filmCameraSwitch_.get(); }
    KTSwitch* fixedFocalLengthSwitch() const { return fixedFocalLengthSwitch_.get(); }
    KTSwitch* fixedApertureSwitch() const { return fixedApertureSwitch_.get(); }
    platform::PickerView* aperturePickerView() const { return aperturePickerView_.get(); }
    bool autoCalculateCoc() const { return autoCalculateCoc_; }
    bool isFilmCamera() const { return isFilmCamera_; }
    bool hasFixedFocalLength() const { return hasFixedFocalLength_; }
    bool hasFixedAperture() const { return hasFixedAperture_; }

    // The checks before saving; the first failure shows its message, puts its field in editing
    // and answers false.
    bool validateValues();
    void saveCamera();
    void deleteCamera();
    void selectCamera();
    void recalculateCocAndCrop();
    void switchChanged(KTSwitch& sender);

    // --- View controller and table -------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

    int numberOfSectionsInTableView(platform::TableView&) override { return 4; }
    int tableViewNumberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView&, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void textFieldDidBeginEditing(platform::TextField& f) override;
    void textFieldDidEndEditing(platform::TextField& f) override;
    bool textFieldShouldReturn(platform::TextField& f) override;

    int numberOfComponentsInPickerView(platform::PickerView&) override { return 1; }
    int pickerViewNumberOfRowsInComponent(platform::PickerView&, int) override { return static_cast<int>(stops_.size()); }
    std::optional<std::string> pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) override;
    void pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) override;

    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;

protected:
    NewCameraViewController(std::shared_ptr<CustomCamera> camera, std::shared_ptr<platform::ManagedObjectContext> context);
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void buildForm();
    void dropForm();
    std::shared_ptr<SVTableViewCell> plainCell(const std::string& title);
    std::shared_ptr<KTTextFieldWithUnits> numberField(double cellWidth, const std::string& units);
    void setInputTypeOfCocCell(bool automatic);
    // Both sensor sides hold numbers a camera may have.
    bool sensorIsSized() const;
    void refreshEnabledRows();
    std::optional<double> parsed(const KTTextFieldWithUnits* field) const;
    std::string formatted(double value, int minFraction, int maxFraction) const;
    void keyboardWillShow(double keyboardHeight);
    void keyboardWillHide();
    void keepEditedRowInSight();
    void takeValueAsTyped(platform::TextField& field);
    void applyTypedValue(platform::TextField& field);
    // The form's row of a text field, if it is one of the form's.
    std::optional<platform::IndexPath> rowOfField(const platform::Responder* field) const;
    double tabBarHeight() const;

    std::shared_ptr<SVTabBar> tabBar_;
    std::shared_ptr<SVTableView> tableView_;
    std::shared_ptr<KTRoundedTextField> cameraNameTextField_;
    std::shared_ptr<KTTextFieldWithUnits> sensorWidthTextField_, sensorHeightTextField_;
    std::shared_ptr<platform::Label> cropFactorLabel_;
    std::shared_ptr<KTSwitch> autocalculateCocSwitch_;
    std::shared_ptr<KTTextFieldWithUnits> cocTextField_;
    std::shared_ptr<platform::Label> cocLabel_;
    std::shared_ptr<KTTextFieldWithUnits> megapixelsTextField_;
    std::shared_ptr<KTSwitch> filmCameraSwitch_, fixedFocalLengthSwitch_, fixedApertureSwitch_;
    std::shared_ptr<KTTextFieldWithUnits> focalLengthTextField_;
    bool autoCalculateCoc_ = true, hasFixedFocalLength_ = false, hasFixedAperture_ = false, isFilmCamera_ = false;
    std::shared_ptr<CustomCamera> customCamera_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::weak_ptr<NewCameraViewControllerProtocol> delegate_;
    platform::IndexPath currentTextViewIndexPath_{0, 0};
    platform::NumberFormatter formatter_;
    int pickerHeight_ = 216;
    std::vector<Aperture> stops_;
    std::shared_ptr<platform::PickerView> aperturePickerView_;
    CameraValuesFormatter cameraFormatter_;
    std::vector<std::vector<std::shared_ptr<SVTableViewCell>>> cells_;
    std::vector<platform::NotificationCenter::ObserverToken> keyboardObservers_;
};

}  // namespace skyvela
