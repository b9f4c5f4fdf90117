#pragma once
// A web page drawn in-app: HTML and CSS laid out by litehtml, drawn through our graphics layer
// (Pango text in DejaVu for every family, images through Image), scrolled as a scroll view and
// laid out again when its width changes.
//
// Layout leaves the main loop: a page is checked (depth, elements), parsed and laid out on a
// worker into a document of its own, which the main loop then shows (title, finish) and draws.
// A new width, or an image that arrived, lays the page out again the same way; the page shown
// stays until the new layout is ready. Network images are fetched from the main loop.
//
// What it loads: file: pages below one allowed folder (the application's help pages), and http(s)
// pages through the URL session (time-out, text/html only, a size cap). It runs no scripts and
// posts no forms. A network page never reads file: addresses (pages, images or style sheets).
// Links: "#anchor" scrolls; a link to the same site loads in the page; other http, https and
// mailto links go to Application::openURL; any other scheme does nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/URLSessionDataTask.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/web/PageShape.h"

namespace platform {

class WebView;
class WebDocument;

enum class NavigationType { LinkActivated, BackForward, Reload, Other };
enum class NavigationActionPolicy { Cancel, Allow };

struct NavigationAction {
    std::string url;
    NavigationType navigationType = NavigationType::Other;
};

class WebNavigationDelegate {
public:
    virtual ~WebNavigationDelegate() = default;
    virtual NavigationActionPolicy webViewDecidePolicyForNavigationAction(WebView& webView, const NavigationAction& action) {
        return NavigationActionPolicy::Allow;
    }
    virtual void webViewDidStartProvisionalNavigation(WebView& webView) {}
    virtual void webViewDidCommitNavigation(WebView& webView) {}
    virtual void webViewDidFinishNavigation(WebView& webView) {}
    virtual void webViewDidFailNavigation(WebView& webView, const Error& error) {}
};

class WebView : public ScrollView {
public:
    static constexpr const char* kErrorDomain = "WebViewErrorDomain";
    enum ErrorCode : long { kFileNotFound = 1, kNotAllowed = 2, kNotHTML = 3, kTooLarge = 4, kHTTPStatus = 5, kNetwork = 6, kTooDeep = 7 };
    static constexpr std::size_t kDefaultMaximumPageSize = 4 * 1024 * 1024;
    static constexpr double kDefaultTimeout = 30;
    // Pages nested deeper than this, or with more elements, are refused before layout.
    static constexpr std::size_t kMaximumPageDepth = 256;
    static constexpr std::size_t kMaximumPageElements = 100000;
    // Layout time grows with the elements times their depth (each element's style is matched
    // through its ancestors): a page whose parsed depth times elements passes this is refused too
    // (100,000 elements 250 deep took the layout 45 s and 350 MB; a long article is some 30,000
    // elements 25 deep).
    static constexpr std::size_t kMaximumPageDepthTimesElements = 4000000;
    // How long the parser's measure of a page, and the layout's trial run, may take before the page
    // is refused.
    static constexpr double kParseSeconds = 20;
    // And how much memory they may take.
    static constexpr std::size_t kParseMemory = std::size_t{1} << 30;
    // How deeply a page's tags nest and how many elements it has, by a scan of its tags taken
    // before it is parsed (pages reading deeper than twice the limit, or with more elements than
    // the limit, are refused unparsed; the scan stops there).
    static PageShape scannedPageShape(std::string_view html);

    static std::shared_ptr<WebView> create(Rect frame = {}) { return makeShared<WebView>(frame); }
    ~WebView() override;

    // Starts loading an address (file:, http:, https:).
    void loadRequest(const std::string& url);
    // Shows HTML text as a page at `baseURL` (relative addresses resolve against it).
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    void stopLoading();
    void reload();
    bool isLoading() const { return loading_; }

    bool canGoBack() const { return historyIndex_ > 0; }
    bool canGoForward() const { return historyIndex_ + 1 < static_cast<long>(history_.size()); }
    void goBack();
    void goForward();
    const std::vector<std::string>& backForwardList() const { return history_; }

    // The page's <title>, and its address.
    const std::string& title() const { return title_; }
    const std::string& URL() const { return url_; }

    std::shared_ptr<WebNavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
    void setNavigationDelegate(std::weak_ptr<WebNavigationDelegate> d) { navigationDelegate_ = std::move(d); }

    // file: pages load only from below this folder (default: the main bundle's "Help" folder).
    const std::string& allowedFileDirectory() const { return allowedFileDirectory_; }
    void setAllowedFileDirectory(std::string dir);
    double timeoutInterval() const { return timeout_; }
    void setTimeoutInterval(double t) { timeout_ = t; }
    std::size_t maximumPageSize() const { return maxSize_; }
    void setMaximumPageSize(std::size_t s) { maxSize_ = s; }

    // A link activated on the page (what a tap on an anchor does).
    void activateLink(const std::string& href);
    // The address a relative one stands for on this page.
    std::string resolveURL(const std::string& href) const;
    // Where an element with that id (or an anchor with that name) is, in content coordinates.
    std::optional<Rect> rectOfElement(const std::string& idOrName) const;
    // The address of the link under a point of the content, if any.
    std::optional<std::string> linkAtPoint(Point contentPoint) const;
    // Addresses the page asked for (images, style sheets), with whether they were read.
    const std::map<std::string, bool>& resourceRequests() const;
    // The laid-out height of the page shown, and the width asked for (its layout may be on its way).
    double documentHeight() const;
    double layoutWidth() const { return layoutWidth_; }

    void layoutSubviews() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

    // Internal: a resource finished; relayout and redraw.
    void resourceArrived();
    bool pageIsNetwork() const;
    bool fileAllowed(const std::string& path) const;
    std::shared_ptr<WebDocument> documentForDrawing() const;

protected:
    explicit WebView(Rect frame);
    void setUp() override;

private:
    void navigate(const std::string& url, NavigationType type, bool addToHistory);
    void showPage(const std::string& html, const std::string& url, NavigationType type, bool addToHistory);
    void fail(long code, const std::string& text);
    void relayout(bool force);
    // Lays `html` out off the main loop for the view's size; `done` gets the document (none when
    // the page is refused) on the main loop, unless a later layout or navigation came first.
    void layOut(const std::string& html, const std::string& baseURL, bool checkShape,
                std::function<void(std::shared_ptr<WebDocument>)> done);
    void showLaidOutDocument(const std::shared_ptr<WebDocument>& document, double width);
    void startImageFetches();
    void cancelImageFetches();

    std::weak_ptr<WebNavigationDelegate> navigationDelegate_;
    std::shared_ptr<WebDocument> document_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<URLSessionDataTask> task_;
    std::vector<std::string> history_;
    long historyIndex_ = -1;
    std::string title_, url_;
    std::string allowedFileDirectory_;
    double timeout_ = kDefaultTimeout;
    std::size_t maxSize_ = kDefaultMaximumPageSize;
    double layoutWidth_ = -1;
    bool loading_ = false;
    std::uint64_t generation_ = 0;
    // The page shown, to lay out again; a page being laid out holds relayouts back.
    std::string html_, baseURL_;
    std::uint64_t layoutTicket_ = 0;
    bool pageLayoutPending_ = false;
    std::vector<std::shared_ptr<URLSessionDataTask>> imageTasks_;
    friend class WebDocument;
};

// "scheme" of an address in lower case, empty when it has none.
std::string urlScheme(const std::string& url);
// Scheme, host and port ("https://example.org:8080"), empty for addresses without a host.
std::string urlOrigin(const std::string& url);
// Resolves `href` against `base` (RFC 3986, enough for pages: absolute, //host, /path, relative,
// ?query, #fragment, dot segments).
std::string resolveRelativeURL(const std::string& base, const std::string& href);

}  // namespace platform
