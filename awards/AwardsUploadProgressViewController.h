#pragma once
// The last screen of a submission: the upload's progress, then its success (with sharing a
// picture of the photo and following the maker's account) or its error (try again, try later).
// It decides nothing: its buttons go to its delegate, the form, which closes it.
#include <memory>
#include <string>

#include "awards/AwardsPhoto.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "ui/SVTabBar.h"
#include "ui/SVTableView.h"

namespace skyvela {

class AwardsUploadProgressViewControllerDelegate {
public:
    virtual ~AwardsUploadProgressViewControllerDelegate() = default;
    virtual void awardsUploadProgressViewControllerDidTapOnDone() {}
    virtual void awardsUploadProgressViewControllerDidTapOnTryAgain() {}
    virtual void awardsUploadProgressViewControllerDidTapOnTryAgainLater() {}
};

class AwardsUploadProgressView : public platform::View {
public:
    static std::shared_ptr<AwardsUploadProgressView> create(platform::Rect frame) {
        return platform::makeShared<AwardsUploadProgressView>(frame);
    }
    platform::ProgressView* progressView() const { return progress_.get(); }
    void layoutSubviews() override;

protected:
    explicit AwardsUploadProgressView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<platform::ProgressView> progress_;
    std::shared_ptr<platform::Label> title_, subtitle_;
};

class AwardsUploadSuccessView : public platform::View, public platform::TableViewDataSource {
public:
    static std::shared_ptr<AwardsUploadSuccessView> create(platform::Rect frame) {
        return platform::makeShared<AwardsUploadSuccessView>(frame);
    }
    SVTableView* tableView() const { return table_.get(); }
    platform::Button* followUsOnInstagramButton() const { return follow_.get(); }
    void layoutSubviews() override;
    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return 2; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;

protected:
    explicit AwardsUploadSuccessView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<platform::ImageView> image_;
    std::shared_ptr<platform::Label> title_, subtitle_;
    std::shared_ptr<SVTableView> table_;
    std::shared_ptr<platform::View> line_;
    std::shared_ptr<platform::Button> follow_;
};

class AwardsUploadErrorView : public platform::View {
public:
    static std::shared_ptr<AwardsUploadErrorView> create(platform::Rect frame) {
        return platform::makeShared<AwardsUploadErrorView>(frame);
    }
    SVTabBar* tabBar() const { return tabBar_.get(); }
    platform::Label* subtitleLabel() const { return subtitle_.get(); }
    void setErrorMessage(const std::string& message);
    // The photo went whole and no answer came: it may have arrived.
    void setNoAnswer();
    platform::Label* titleLabel() const { return title_.get(); }
    void layoutSubviews() override;

protected:
    explicit AwardsUploadErrorView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<platform::ImageView> image_;
    std::shared_ptr<platform::Label> title_, subtitle_;
    std::shared_ptr<SVTabBar> tabBar_;
};

class AwardsUploadProgressViewController : public platform::ViewController,
                                           public KTTabBarDelegate,
                                           public platform::TableViewDelegate {
public:
    enum State { Progress, Success, Failure };
    static constexpr const char* kClassName = "AwardsUploadProgressViewController";
    static std::shared_ptr<AwardsUploadProgressViewController> create() {
        return platform::makeShared<AwardsUploadProgressViewController>();
    }
    // The page of the contest that a shared post links to.
    static std::string contestPagePath(const std::string& localization);
    // The text of a shared post: Facebook carries the web domain, Twitter the maker's handle.
    static std::string shareText(bool forFacebook);

    std::shared_ptr<AwardsUploadProgressViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AwardsUploadProgressViewControllerDelegate> d) { delegate_ = std::move(d); }
    void setAsset(std::optional<AwardsPhoto> photo) { asset_ = std::move(photo); }
    State state() const { return state_; }
    AwardsUploadProgressView* uploadProgressView() const { return progressView_.get(); }
    AwardsUploadSuccessView* successView() const { return successView_.get(); }
    AwardsUploadErrorView* errorView() const { return errorView_.get(); }

    void updateProgress(float progress);
    void showUploadProgressView();
    void showSuccessView();
    void showErrorViewWithError(const std::string& message);
    // The error state for a photo sent whole that the server did not confirm in time.
    void showNoAnswerView();
    void removeCurrentView();
    void doDone();
    void doFollowUsOnInstagram();
    // The picture shared for a row (0 Facebook, 1 Twitter); none without a photo.
    std::shared_ptr<platform::Image> sharedPicture(int row) const;

    void loadView() override;
    void tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64.0;
    }

protected:
    AwardsUploadProgressViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::weak_ptr<AwardsUploadProgressViewControllerDelegate> delegate_;
    std::optional<AwardsPhoto> asset_;
    State state_ = Progress;
    std::shared_ptr<AwardsUploadProgressView> progressView_;
    std::shared_ptr<AwardsUploadSuccessView> successView_;
    std::shared_ptr<AwardsUploadErrorView> errorView_;
};

}  // namespace skyvela
