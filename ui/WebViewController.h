#pragma once
// A web page screen: a help page of the "Help" folder (pushed by its opener once the page has
// loaded), or any web address with its own toolbars (back, forward, share, Done), presented
// modally.
#include <memory>
#include <string>

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Toolbar.h"
#include "platform/web/WebView.h"
#include "ui/DetailViewController.h"

namespace skyvela {

class WebViewController : public DetailViewController, public platform::WebNavigationDelegate {
public:
    static constexpr const char* kClassName = "WebViewController";
    static constexpr const char* kTitleSuffix = " | Skyvela";
    static constexpr double kToolbarHeight = 44;

    // A help page by its name (without ".html") in the best matching localization.
    static std::shared_ptr<WebViewController> initWithResourceName(const std::string& name);
    // A web address with the screen's own toolbars.
    static std::shared_ptr<WebViewController> initWithUrl(const std::string& url);
    // The file address of a help page (it may not exist).
    static std::string helpPageURL(const std::string& name);

    void loadRequest();
    // What the main menu does with a help page: loads it with a delegate of its own and pushes the
    // screen on the navigation controller once the page has finished (never, when it fails).
    void loadThenPushOn(const std::shared_ptr<platform::NavigationController>& navigationController);
    std::shared_ptr<platform::WebView> webView() const { return webView_; }
    std::shared_ptr<platform::WebNavigationDelegate> webViewDelegate() const { return webViewDelegate_.lock(); }
    void setWebViewDelegate(std::weak_ptr<platform::WebNavigationDelegate> delegate);
    std::string webTitle() const { return webView_ ? webView_->title() : std::string(); }
    std::string webUrl() const { return webView_ ? webView_->URL() : std::string(); }
    const std::string& requestURL() const { return request_; }

    void doBack();
    void doForward();
    void doAction();
    void doDone();

    const std::shared_ptr<platform::Toolbar>& topToolbar() const { return topToolbar_; }
    const std::shared_ptr<platform::Toolbar>& bottomToolbar() const { return bottomToolbar_; }
    const std::shared_ptr<platform::BarButtonItem>& titleItem() const { return titleItem_; }
    const std::shared_ptr<platform::BarButtonItem>& backItem() const { return backItem_; }
    const std::shared_ptr<platform::BarButtonItem>& forwardItem() const { return forwardItem_; }
    const std::shared_ptr<platform::BarButtonItem>& actionItem() const { return actionItem_; }
    // The page title as the toolbar shows it (the application's suffix cut).
    static std::string displayTitle(const std::string& pageTitle);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    void didReceiveMemoryWarning() override;
    void layoutViewsAnimated(bool animated) override;
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }

    void webViewDidStartProvisionalNavigation(platform::WebView& webView) override;
    void webViewDidCommitNavigation(platform::WebView& webView) override;
    void webViewDidFinishNavigation(platform::WebView& webView) override;
    void webViewDidFailNavigation(platform::WebView& webView, const platform::Error& error) override;

protected:
    WebViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void makeWebView();
    void makeToolbars();
    void updateButtons();
    double topBarY() const;
    std::shared_ptr<platform::WebView> webView_;
    std::string request_;
    bool requested_ = false;  // the page was asked for (loadRequest)
    bool addControls_ = false;
    std::shared_ptr<platform::Toolbar> topToolbar_, bottomToolbar_;
    std::shared_ptr<platform::BarButtonItem> titleItem_, backItem_, forwardItem_, actionItem_, doneItem_;
    std::weak_ptr<platform::WebNavigationDelegate> webViewDelegate_;
    std::shared_ptr<platform::WebNavigationDelegate> pendingPush_;
};

}  // namespace skyvela
