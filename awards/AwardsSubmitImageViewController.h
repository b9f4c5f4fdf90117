#pragma once
// The first screens of a photo submission: the contest's requirements with a button that opens
// the pictures folder, the check of the picked photo, and a preview of it with a notice and a
// button on to the form. The flow lives in a navigation controller of its own, presented by the
// feed; Cancel closes it whole.
#include <memory>
#include <string>
#include <vector>

#include "awards/AwardsPhoto.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "ui/PicturesPickerController.h"
#include "ui/SVTabBar.h"

namespace skyvela {

class AwardsImageRequirementsItemBulletView : public platform::View {
public:
    static std::shared_ptr<AwardsImageRequirementsItemBulletView> create(long index) {
        auto v = platform::makeShared<AwardsImageRequirementsItemBulletView>();
        v->indexLabel_->setText(std::to_string(index));
        return v;
    }
    platform::Label* indexLabel() const { return indexLabel_.get(); }
    void layoutSubviews() override;

protected:
    AwardsImageRequirementsItemBulletView() : platform::View(platform::Rect{0, 0, 35, 35}) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> indexLabel_;
};

class AwardsImageRequirementsItemView : public platform::View {
public:
    static std::shared_ptr<AwardsImageRequirementsItemView> create(const std::string& text, long index);
    platform::Label* itemLabel() const { return itemLabel_.get(); }
    AwardsImageRequirementsItemBulletView* bulletView() const { return bullet_.get(); }
    platform::Size sizeThatFits(platform::Size size) const override;
    void layoutSubviews() override;

protected:
    AwardsImageRequirementsItemView() : platform::View(platform::Rect{}) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<AwardsImageRequirementsItemBulletView> bullet_;
    std::shared_ptr<platform::Label> itemLabel_;
};

// The list scrolls when it is taller than the room it has (a phone held sideways).
class AwardsImageRequirementsView : public platform::ScrollView {
public:
    static std::shared_ptr<AwardsImageRequirementsView> create(std::vector<std::string> items);
    // Below the last requirement, and between two at least when the gaps must give way.
    static constexpr double kRequirementsBottomMargin = 10;
    static constexpr double kMinimumRequirementsGap = 8;
    platform::ImageView* checkmarkImageView() const { return checkmark_.get(); }
    platform::Label* titleLabel() const { return title_.get(); }
    const std::vector<std::shared_ptr<AwardsImageRequirementsItemView>>& itemsViews() const { return items_; }
    void createItemsViews();
    void layoutSubviews() override;

protected:
    AwardsImageRequirementsView() : platform::ScrollView(platform::Rect{}) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::vector<std::string> requirements_;
    std::shared_ptr<platform::ImageView> checkmark_;
    std::shared_ptr<platform::Label> title_;
    std::vector<std::shared_ptr<AwardsImageRequirementsItemView>> items_;
};

class AwardsSubmitImageViewController : public platform::ViewController,
                                        public PicturesPickerDelegate,
                                        public KTTabBarDelegate {
public:
    static constexpr const char* kClassName = "AwardsSubmitImageViewController";
    static std::shared_ptr<AwardsSubmitImageViewController> create() {
        return platform::makeShared<AwardsSubmitImageViewController>();
    }
    static std::vector<std::string> requirementTexts();

    AwardsImageRequirementsView* requirementsView() const { return requirements_.get(); }
    SVTabBar* tabBar() const { return tabBar_.get(); }
    // The folder the picker opens (the pictures folder unless set).
    void setPicturesFolder(std::string folder) { picturesFolder_ = std::move(folder); }
    // Checks the picked photo and goes on to the preview, or says what is wrong.
    void didPickPhoto(const std::string& path);

    void loadView() override;
    void viewWillLayoutSubviews() override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void picturesPickerDidPick(PicturesPickerController& picker, std::shared_ptr<platform::Image> image,
                               const std::string& path) override;
    void picturesPickerDidCancel(PicturesPickerController& picker) override;
    void doCancel();

protected:
    AwardsSubmitImageViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<AwardsImageRequirementsView> requirements_;
    std::shared_ptr<SVTabBar> tabBar_;
    std::string picturesFolder_;
};

class AwardsImagePreview : public platform::View {
public:
    static std::shared_ptr<AwardsImagePreview> create(platform::Rect frame) { return platform::makeShared<AwardsImagePreview>(frame); }
    platform::ImageView* imageView() const { return imageView_.get(); }
    platform::Label* infoLabel() const { return info_.get(); }
    void setImage(std::shared_ptr<platform::Image> image);
    void layoutSubviews() override;

protected:
    explicit AwardsImagePreview(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> info_;
    std::shared_ptr<platform::View> symbol_;
};

class AwardsSubmitImagePreviewViewController : public platform::ViewController, public KTTabBarDelegate {
public:
    static std::shared_ptr<AwardsSubmitImagePreviewViewController> create(AwardsPhoto photo) {
        auto c = platform::makeShared<AwardsSubmitImagePreviewViewController>();
        c->photo_ = std::move(photo);
        return c;
    }
    const AwardsPhoto& asset() const { return photo_; }
    AwardsImagePreview* imagePreview() const { return preview_.get(); }
    SVTabBar* tabBar() const { return tabBar_.get(); }
    void updateImage();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;

protected:
    AwardsSubmitImagePreviewViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    AwardsPhoto photo_;
    std::shared_ptr<AwardsImagePreview> preview_;
    std::shared_ptr<SVTabBar> tabBar_;
};

}  // namespace skyvela
