#include "ui/WebViewController.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ui/CustomOpenInSafariActivity.h"
#include "ui/DevicePlatform.h"
#include "ui/SVActivityProvider.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

// The language of the help pages: the first preferred language that has a "Help" folder.
std::string helpLocalization() {
    auto& bundle = platform::Bundle::mainBundle();
    for (std::string lang : platform::Locale::preferredLanguages()) {
        for (int pass = 0; pass < 2; ++pass) {
            if (bundle.pathForResource(lang, "", "Help")) return lang;
            const auto dash = lang.find_first_of("-_");
            if (dash == std::string::npos) break;
            lang.resize(dash);
        }
    }
    return "en";
}

}  // namespace

std::string WebViewController::helpPageURL(const std::string& name) {
    const std::string folder = "Help/" + helpLocalization();
    if (auto path = platform::Bundle::mainBundle().pathForResource(name, "html", folder)) return "file://" + *path;
    // A name without a file: the address of the file it would be, whose loading fails.
    return "file://" + platform::Bundle::mainBundle().resourcePath() + "/" + folder + "/" + name + ".html";
}

std::shared_ptr<WebViewController> WebViewController::initWithResourceName(const std::string& name) {
    auto vc = platform::makeShared<WebViewController>();
    vc->request_ = helpPageURL(name);
    vc->addControls_ = false;
    vc->makeWebView();
    return vc;
}

std::shared_ptr<WebViewController> WebViewController::initWithUrl(const std::string& url) {
    auto vc = platform::makeShared<WebViewController>();
    vc->request_ = url;
    vc->addControls_ = true;
    vc->setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen);
    return vc;
}

std::string WebViewController::displayTitle(const std::string& pageTitle) {
    std::string t = pageTitle;
    const std::string suffix = kTitleSuffix;
    for (auto p = t.find(suffix); p != std::string::npos; p = t.find(suffix, p)) t.erase(p, suffix.size());
    return t;
}

void WebViewController::makeWebView() {
    webView_ = platform::WebView::create();
    webView_->setOpaque(false);
    // A help page shows on the panel's colour, a web address on white.
    webView_->setBackgroundColor(addControls_ ? platform::Color::whiteColor() : uiColor(ColorConstants::panelColor()));
    auto delegate = webViewDelegate_.lock();
    if (delegate) webView_->setNavigationDelegate(delegate);
    else webView_->setNavigationDelegate(std::static_pointer_cast<platform::WebNavigationDelegate>(sharedAs<WebViewController>()));
}

void WebViewController::setWebViewDelegate(std::weak_ptr<platform::WebNavigationDelegate> delegate) {
    webViewDelegate_ = delegate;
    if (webView_) webView_->setNavigationDelegate(std::move(delegate));
}

void WebViewController::loadRequest() {
    if (!webView_) return;
    requested_ = true;
    webView_->loadRequest(request_);
}

namespace {

class PushWhenLoaded : public platform::WebNavigationDelegate {
public:
    PushWhenLoaded(std::weak_ptr<WebViewController> screen, std::weak_ptr<platform::NavigationController> nav)
        : screen_(std::move(screen)), nav_(std::move(nav)) {}
    void webViewDidFinishNavigation(platform::WebView&) override {
        auto screen = screen_.lock();
        auto nav = nav_.lock();
        if (!screen) return;
        screen->setWebViewDelegate(screen);
        if (nav) {
            nav->setNavigationBarHidden(false, false);
            nav->pushViewController(screen, true);
        }
    }

private:
    std::weak_ptr<WebViewController> screen_;
    std::weak_ptr<platform::NavigationController> nav_;
};

}  // namespace

void WebViewController::loadThenPushOn(const std::shared_ptr<platform::NavigationController>& navigationController) {
    pendingPush_ = std::make_shared<PushWhenLoaded>(sharedAs<WebViewController>(), navigationController);
    setWebViewDelegate(pendingPush_);
    loadRequest();
}

double WebViewController::topBarY() const {
    if (!isViewLoaded()) return 20;
    return std::max(20.0, const_cast<WebViewController*>(this)->view()->safeAreaInsets().top);
}

void WebViewController::makeToolbars() {
    const double W = view()->bounds().size.width;
    const double H = view()->bounds().size.height;
    topToolbar_ = platform::Toolbar::create({0, topBarY(), W, kToolbarHeight});
    topToolbar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    topToolbar_->setBarTintColor(uiColor(ColorConstants::menuBackgroundColor()));
    topToolbar_->setTintColor(platform::Color::whiteColor());
    view()->addSubview(topToolbar_);
    const bool big = DevicePlatform::hasBigScreen();
    if (!big) {
        bottomToolbar_ = platform::Toolbar::create({0, H - kToolbarHeight, W, kToolbarHeight});
        bottomToolbar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                            platform::AutoresizingMask::FlexibleTopMargin);
        bottomToolbar_->setBarTintColor(uiColor(ColorConstants::menuBackgroundColor()));
        bottomToolbar_->setTintColor(platform::Color::whiteColor());
        view()->addSubview(bottomToolbar_);
    }
    std::weak_ptr<WebViewController> weak = sharedAs<WebViewController>();
    auto act = [weak](void (WebViewController::*m)()) {
        return [weak, m](platform::BarButtonItem&) {
            if (auto self = weak.lock()) (self.get()->*m)();
        };
    };
    titleItem_ = platform::BarButtonItem::withTitle(platform::localizedString("webview_loading", "Common"));
    titleItem_->setTintColor(platform::Color::whiteColor());
    auto icon = [](const char* name) {
        auto image = platform::Image::named(name);
        return image ? image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate) : image;
    };
    backItem_ = platform::BarButtonItem::withImage(icon("toolbarItemBack"), platform::BarButtonItemStyle::Plain,
                                                   act(&WebViewController::doBack));
    forwardItem_ = platform::BarButtonItem::withImage(icon("toolbarItemForward"), platform::BarButtonItemStyle::Plain,
                                                      act(&WebViewController::doForward));
    actionItem_ = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Action, act(&WebViewController::doAction));
    doneItem_ = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, act(&WebViewController::doDone));
    auto flex = [] { return platform::BarButtonItem::flexibleSpace(); };
    auto space = [] { return platform::BarButtonItem::fixedSpace(20); };
    if (big) {
        topToolbar_->setItems({backItem_, space(), forwardItem_, space(), actionItem_, flex(), titleItem_, flex(), doneItem_});
    } else {
        // A Done-wide item without action on the left keeps the title in the middle.
        auto balance = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done);
        balance->setTintColor(uiColor(ColorConstants::menuBackgroundColor()));
        topToolbar_->setItems({balance, flex(), titleItem_, flex(), doneItem_});
        bottomToolbar_->setItems({backItem_, space(), forwardItem_, flex(), actionItem_});
    }
    updateButtons();
}

void WebViewController::loadView() {
    platform::Rect frame = ScreenSkyvela::appFrame();
    frame.origin = {0, 0};
    if (auto* nav = navigationController()) frame.size.height -= nav->navigationBar()->frame().size.height;
    auto root = platform::View::create(frame);
    root->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
    if (addControls_) makeToolbars();
    if (!webView_) makeWebView();
    // A help page pushed at once (the settings' acknowledgements, the backup's restore page) has
    // its web view already but nothing asked for its page yet.
    if (!requested_) loadRequest();
    root->addSubview(webView_);
    webView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    updateButtons();
    layoutViewsAnimated(false);
}

void WebViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    setNeedsStatusBarAppearanceUpdate();
}

void WebViewController::viewDidLayoutSubviews() {
    DetailViewController::viewDidLayoutSubviews();
    layoutViewsAnimated(false);
}

void WebViewController::layoutViewsAnimated(bool animated) {
    DetailViewController::layoutViewsAnimated(animated);
    if (!isViewLoaded()) return;
    const double W = view()->bounds().size.width;
    const double H = view()->bounds().size.height;
    double top = 0, bottom = 0;
    if (topToolbar_) {
        topToolbar_->setFrame({0, topBarY(), W, kToolbarHeight});
        top = topBarY() + kToolbarHeight;
    }
    if (bottomToolbar_ && !DevicePlatform::hasBigScreen()) {
        const double inset = view()->safeAreaInsets().bottom;
        bottomToolbar_->setFrame({0, H - kToolbarHeight - inset, W, kToolbarHeight});
        bottom = kToolbarHeight + inset;
    }
    // The page keeps clear of the notch and the rounded corners of a phone turned on its side.
    const platform::EdgeInsets safe = view()->safeAreaInsets();
    if (webView_)
        webView_->setFrame({safe.left, top, std::max(0.0, W - safe.left - safe.right), std::max(0.0, H - top - bottom)});
}

void WebViewController::updateButtons() {
    if (!backItem_ || !webView_) return;
    backItem_->setEnabled(webView_->canGoBack());
    forwardItem_->setEnabled(webView_->canGoForward());
}

void WebViewController::webViewDidStartProvisionalNavigation(platform::WebView&) {
    if (actionItem_) actionItem_->setEnabled(false);
}

void WebViewController::webViewDidCommitNavigation(platform::WebView&) {
    if (!titleItem_) return;
    titleItem_->setTitle(platform::localizedString("webview_loading", "Common"));
    updateButtons();
    actionItem_->setEnabled(false);
}

void WebViewController::webViewDidFinishNavigation(platform::WebView& webView) {
    if (!titleItem_) return;
    titleItem_->setTitle(displayTitle(webView.title()));
    updateButtons();
    actionItem_->setEnabled(true);
}

void WebViewController::webViewDidFailNavigation(platform::WebView&, const platform::Error&) {
    if (!titleItem_) return;
    updateButtons();
    actionItem_->setEnabled(true);
}

void WebViewController::doBack() {
    if (webView_ && webView_->canGoBack()) webView_->goBack();
}

void WebViewController::doForward() {
    if (webView_ && webView_->canGoForward()) webView_->goForward();
}

void WebViewController::doDone() {
    if (webView_) webView_->setNavigationDelegate({});
    dismissViewController(true);
}

void WebViewController::doAction() {
    auto provider = std::make_shared<SVActivityProvider>("");
    const std::string title = webTitle(), address = webUrl();
    provider->setFacebookText(title);
    provider->setTwitterText(title);
    provider->setEmailText(title);
    provider->setPasteboardText(address);
    auto sheet = platform::ActivityViewController::create(
        {platform::ActivityItem::makeSource(provider), platform::ActivityItem::makeURL(address)},
        {std::make_shared<CustomOpenInSafariActivity>(address)});
    sheet->setExcludedActivityTypes({"PostToWeibo", platform::activity_type::kPrint, "PostToFlickr",
                                     platform::activity_type::kAssignToContact, "PostToVimeo", "PostToTencentWeibo",
                                     platform::activity_type::kAirDrop});
    if (DevicePlatform::hasBigScreen()) {
        sheet->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        if (auto* popover = sheet->popoverPresentationController()) {
            popover->setBarButtonItem(actionItem_);
            popover->setPermittedArrowDirections(platform::PopoverArrowDirection::Up);
        }
    }
    presentViewController(sheet, true);
}

void WebViewController::didReceiveMemoryWarning() {
    DetailViewController::didReceiveMemoryWarning();
    if (isViewLoaded() && !view()->window()) {
        // The next view loads the page shown now (a link followed included) in a new web view.
        if (webView_) {
            if (!webView_->URL().empty()) request_ = webView_->URL();
            webView_->setNavigationDelegate({});
        }
        requested_ = false;
        webView_.reset();
        topToolbar_.reset();
        bottomToolbar_.reset();
        setView(nullptr);
    }
}

}  // namespace skyvela
