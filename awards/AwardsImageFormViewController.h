#pragma once
// The submission form: the photo on top, the submitter's contact data (remembered from the last
// submission), the category, the camera data (prefilled from the photo's EXIF block), the
// location and a caption, and the acceptance of the terms. Confirming checks the fields, remembers
// the contact data, opens the upload screen, logs in and uploads the photo with the fields.
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "awards/AwardsAPI.h"
#include "awards/AwardsPhoto.h"
#include "awards/AwardsUploadProgressViewController.h"
#include "platform/graphics/PhotoMetadata.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/ViewController.h"
#include "ui/CheckmarkTableViewController.h"
#include "ui/SVTabBar.h"

namespace skyvela {

class AwardsImageFormViewDelegate {
public:
    virtual ~AwardsImageFormViewDelegate() = default;
    virtual void awardsImageFormViewDidTapOnCategory() = 0;
};

// The photo above the form, with a saw-tooth lower edge on phones.
class AwardsImageFormPreviewImageView : public platform::View {
public:
    static std::shared_ptr<AwardsImageFormPreviewImageView> create(platform::Rect frame = {}) {
        return platform::makeShared<AwardsImageFormPreviewImageView>(frame);
    }
    platform::ImageView* imageView() const { return imageView_.get(); }
    void setImage(std::shared_ptr<platform::Image> image);
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit AwardsImageFormPreviewImageView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<platform::ImageView> imageView_;
};

class UITableViewFormCell : public platform::TableViewCell {
public:
    static std::shared_ptr<UITableViewFormCell> create() { return platform::makeShared<UITableViewFormCell>(); }
    const std::shared_ptr<platform::View>& inputView() const { return input_; }
    void setInputView(std::shared_ptr<platform::View> view);
    bool hideSeparatorLine() const { return hideSeparator_; }
    void setHideSeparatorLine(bool h);
    bool hasError() const { return hasError_; }
    void setHasError(bool e);
    bool canBeSelected() const { return canBeSelected_; }
    void setCanBeSelected(bool c) { canBeSelected_ = c; }
    platform::View* separatorLine() const { return separator_.get(); }
    void setSelected(bool selected, bool animated) override;
    void layoutSubviews() override;

protected:
    UITableViewFormCell() : platform::TableViewCell(platform::TableViewCellStyle::Default, "") {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::View> input_, separator_;
    bool hideSeparator_ = false, hasError_ = false, canBeSelected_ = false;
};

class AwardsImageFormView : public platform::ScrollView,
                            public platform::TableViewDataSource,
                            public platform::TableViewDelegate,
                            public platform::TextFieldDelegate,
                            public platform::TextViewDelegate,
                            public platform::GestureRecognizerDelegate {
public:
    enum Row : int {
        RowName = 0, RowEmail, RowInstagram, RowSpacer, RowCategory, RowCamera, RowFocalLength, RowAperture,
        RowShutterSpeed, RowISO, RowOther, RowLocation, RowCaption, RowTerms, RowConfirm
    };
    static std::shared_ptr<AwardsImageFormView> create(platform::Rect frame) { return platform::makeShared<AwardsImageFormView>(frame); }

    AwardsImageFormPreviewImageView* imageView() const { return preview_.get(); }
    platform::TextField* nameTextField() const { return fields_[0].get(); }
    platform::TextField* emailTextField() const { return fields_[1].get(); }
    platform::TextField* instagramTextField() const { return fields_[2].get(); }
    platform::Label* categoryLabel() const { return category_.get(); }
    platform::TextField* cameraTextField() const { return fields_[3].get(); }
    platform::TextField* focalLengthTextField() const { return fields_[4].get(); }
    platform::TextField* apertureTextField() const { return fields_[5].get(); }
    platform::TextField* shutterSpeedTextField() const { return fields_[6].get(); }
    platform::TextField* isoTextField() const { return fields_[7].get(); }
    platform::TextField* otherTextField() const { return fields_[8].get(); }
    platform::TextField* locationTextField() const { return fields_[9].get(); }
    platform::TextView* captionTextField() const { return caption_.get(); }
    platform::TableView* tableView() const { return table_.get(); }
    platform::Button* termsAndConditionsButton() const { return checkbox_.get(); }
    platform::TextView* termsAndConditionsLabel() const { return terms_.get(); }
    SVTabBar* tabBar() const { return confirmBar_.get(); }
    std::shared_ptr<AwardsImageFormViewDelegate> awardsDelegate() const { return delegate_.lock(); }
    void setAwardsDelegate(std::weak_ptr<AwardsImageFormViewDelegate> d) { delegate_ = std::move(d); }

    // The terms text with its markers "{text}[d]" replaced by their texts, and the links (target
    // "d") over the first occurrence of each text.
    static std::pair<std::string, std::vector<platform::TextView::DetectedLink>> termsText(const std::string& source);

    platform::View* findFirstResponder();
    bool findAndResignFirstResponder();
    void ensureCurrentFieldVisibility();
    bool isConfirmButtonVisible() const { return confirmVisible_; }
    void setConfirmButtonVisible(bool visible);
    void setSelectedCategoryId(long categoryId, const std::string& text);
    void deselectRows();
    const std::vector<platform::View*>& fieldsWithError() const { return fieldsWithError_; }
    void setFieldsWithError(std::vector<platform::View*> fields);
    void clearErrors();
    void updateErrors();
    void setCellHasErrroWithIndex(int row);
    int rowOfField(const platform::View* field) const;
    void termsAndConditionsButtonClicked();
    void updateCaptionPlaceholder();

    void layoutSubviews() override;
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    bool textFieldShouldReturn(platform::TextField& f) override;
    void textViewDidChange(platform::TextView& tv) override;
    void textViewDidEndEditing(platform::TextView& tv) override;
    // The form's tap gives up the keyboard: every touch clears the row selection, and touches on
    // the keyboard's confirm bar are left to the bar (giving up the keyboard would take the bar
    // away under the finger).
    bool gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer& r, const platform::Touch& t) override;

protected:
    explicit AwardsImageFormView(platform::Rect frame) : platform::ScrollView(frame) {}
    void setUp() override;

private:
    std::shared_ptr<platform::View> viewForRow(int row) const;
    std::shared_ptr<AwardsImageFormPreviewImageView> preview_;
    std::shared_ptr<platform::View> background_;
    std::shared_ptr<platform::TableView> table_;
    std::vector<std::shared_ptr<platform::TextField>> fields_;
    std::shared_ptr<platform::Label> category_, captionPlaceholder_;
    std::shared_ptr<platform::TextView> caption_, terms_;
    std::shared_ptr<platform::Button> checkbox_;
    std::shared_ptr<SVTabBar> confirmBar_;
    std::weak_ptr<AwardsImageFormViewDelegate> delegate_;
    std::vector<platform::View*> fieldsWithError_;
    bool confirmVisible_ = false;
};

class AwardsImageFormCategoryViewController : public CheckmarkTableViewController {
public:
    static std::shared_ptr<AwardsImageFormCategoryViewController> create() {
        return platform::makeShared<AwardsImageFormCategoryViewController>();
    }
    static std::string categoryNameForId(long categoryId);
    long categoryIndex() const { return categoryIndex_; }
    void setCategoryIndex(long i) { categoryIndex_ = i; }
    void viewDidLoad() override;
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 3; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    AwardsImageFormCategoryViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    long categoryIndex_ = -1;
};

// The chosen category as the list hands it over.
struct AwardsCategoryChoice {
    long cid = -1;
    std::string category;
};

class AwardsImageFormViewController : public platform::ViewController,
                                      public KTTabBarDelegate,
                                      public AwardsImageFormViewDelegate,
                                      public CheckmarkTableViewControllerDelegate,
                                      public AwardsAPIDelegate,
                                      public AwardsUploadProgressViewControllerDelegate,
                                      public platform::TextViewDelegate,
                                      public platform::AdaptivePresentationControllerDelegate {
public:
    static constexpr const char* kNameKey = "awards_name";
    static constexpr const char* kEmailKey = "awards_email";
    static constexpr const char* kInstagramKey = "awards_instagram";

    static std::shared_ptr<AwardsImageFormViewController> create(AwardsPhoto photo) {
        auto c = platform::makeShared<AwardsImageFormViewController>();
        c->asset_ = std::move(photo);
        return c;
    }

    // Texts of the camera fields from the photo's metadata (none: the field keeps its text).
    static std::optional<std::string> focalLengthText(const platform::PhotoMetadata& m);
    static std::optional<std::string> apertureText(const platform::PhotoMetadata& m);
    static std::optional<std::string> shutterSpeedText(const platform::PhotoMetadata& m);
    static std::optional<std::string> isoText(const platform::PhotoMetadata& m);
    // A number's plain decimal form (4.25, 26, 0.004).
    static std::string numberText(double v);
    // True for no text, or only white space and line ends.
    static bool isTextEmpty(const std::string& text);

    const AwardsPhoto& asset() const { return asset_; }
    AwardsImageFormView* formView() const { return formView_.get(); }
    SVTabBar* tabBar() const { return tabBar_.get(); }
    long categoryId() const { return categoryId_; }
    const std::shared_ptr<AwardsAPI>& api() const { return api_; }
    const std::shared_ptr<AwardsUploadProgressViewController>& progressViewController() const { return progress_; }
    // The thirteen fields of the upload, in order.
    AwardsFields uploadFields() const;

    void updateImage();
    void updateExifData();
    void applyMetadata(const platform::PhotoMetadata& m);
    void loadDefaultValues();
    void saveDefaultValues();
    bool validateFields();
    void confirm();
    void startSubmittingImage();
    void submitImage();
    void doCancelUpload();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;

    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void awardsImageFormViewDidTapOnCategory() override;
    void tableViewDidSelectValue(platform::TableView& tableView, const std::any& value) override;
    bool textViewShouldInteractWithURL(platform::TextView& tv, const std::string& url) override;
    void awardsAPIUploadProgress(float fraction, std::int64_t sent, std::int64_t expected) override;
    void awardsAPIUploadCompleteWithError(const std::optional<platform::Error>& error) override;
    void awardsUploadProgressViewControllerDidTapOnDone() override;
    void awardsUploadProgressViewControllerDidTapOnTryAgain() override;
    void awardsUploadProgressViewControllerDidTapOnTryAgainLater() override;
    void presentationControllerDidDismiss(platform::ViewController& presented) override;

protected:
    AwardsImageFormViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void keyboardWasShown(double height);
    void keyboardWillHide();
    void closeUploadScreen(bool wholeFlow);
    // Stops the attempt in flight (unheard) and forgets the upload screen.
    void dropUpload();
    void showUploadError(const platform::Error& error);
    AwardsPhoto asset_;
    std::shared_ptr<SVTabBar> tabBar_;
    std::shared_ptr<AwardsImageFormView> formView_;
    std::shared_ptr<AwardsAPI> api_;
    std::shared_ptr<AwardsUploadProgressViewController> progress_;
    long categoryId_ = -1;
    std::vector<std::shared_ptr<void>> observers_;
};

}  // namespace skyvela
