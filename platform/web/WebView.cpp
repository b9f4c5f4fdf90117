#include "platform/web/WebView.h"

#include <cairo.h>
#include <litehtml.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/URLError.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/URLSession.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextEngine.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainClock.h"
#include "platform/web/PageTrial.h"
#include "platform/web/WebMasterStyleSheet.h"

namespace platform {

// ---- Addresses -------------------------------------------------------------------------------

namespace {

struct UrlParts {
    std::string scheme, authority, path, query, fragment;
    bool hasAuthority = false, hasQuery = false, hasFragment = false;
};

UrlParts splitURL(const std::string& url) {
    UrlParts p;
    std::string rest = url;
    const std::string scheme = urlScheme(url);
    if (!scheme.empty()) {
        p.scheme = scheme;
        rest = url.substr(scheme.size() + 1);
    }
    if (auto h = rest.find('#'); h != std::string::npos) {
        p.fragment = rest.substr(h + 1);
        p.hasFragment = true;
        rest.resize(h);
    }
    if (auto q = rest.find('?'); q != std::string::npos) {
        p.query = rest.substr(q + 1);
        p.hasQuery = true;
        rest.resize(q);
    }
    if (rest.rfind("//", 0) == 0) {
        p.hasAuthority = true;
        const auto slash = rest.find('/', 2);
        p.authority = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        rest = slash == std::string::npos ? "" : rest.substr(slash);
    }
    p.path = rest;
    return p;
}

std::string removeDotSegments(const std::string& path) {
    std::vector<std::string> out;
    std::size_t i = 0;
    const bool absolute = !path.empty() && path[0] == '/';
    const bool trailing = !path.empty() && (path.back() == '/' || path.ends_with("/.") || path.ends_with("/.."));
    while (i <= path.size()) {
        auto e = path.find('/', i);
        if (e == std::string::npos) e = path.size();
        const std::string seg = path.substr(i, e - i);
        if (seg == "..") {
            if (!out.empty()) out.pop_back();
        } else if (seg != "." && !seg.empty()) {
            out.push_back(seg);
        }
        i = e + 1;
    }
    std::string r = absolute ? "/" : "";
    for (std::size_t k = 0; k < out.size(); ++k) r += (k ? "/" : "") + out[k];
    if (trailing && !out.empty()) r += "/";
    return r;
}

std::string joinURL(const UrlParts& p) {
    std::string r;
    if (!p.scheme.empty()) r += p.scheme + ":";
    if (p.hasAuthority) r += "//" + p.authority;
    r += p.path;
    if (p.hasQuery) r += "?" + p.query;
    if (p.hasFragment) r += "#" + p.fragment;
    return r;
}

std::string percentDecode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

std::string filePathOfURL(const std::string& url) {
    UrlParts p = splitURL(url);
    return percentDecode(p.path);
}

std::string withoutFragment(const std::string& url) {
    auto h = url.find('#');
    return h == std::string::npos ? url : url.substr(0, h);
}

std::optional<std::string> readFile(const std::string& path, std::size_t limit) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    if (std::filesystem::file_size(path, ec) > limit) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Whether `path` lies below the folder `dir` (both resolved, links followed).
bool fileBelow(const std::string& dir, const std::string& path) {
    if (dir.empty()) return false;
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    const auto root = std::filesystem::weakly_canonical(dir, ec);
    if (ec) return false;
    const std::string c = canonical.string(), r = root.string();
    return c.size() > r.size() && c.compare(0, r.size(), r) == 0 && c[r.size()] == '/';
}

}  // namespace

std::string urlScheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return {};
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = url[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    }
    std::string s = url.substr(0, colon);
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string urlOrigin(const std::string& url) {
    UrlParts p = splitURL(url);
    if (!p.hasAuthority || p.authority.empty()) return {};
    std::string host = p.authority;
    if (auto at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
    for (auto& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return p.scheme + "://" + host;
}

std::string resolveRelativeURL(const std::string& base, const std::string& href) {
    if (href.empty()) return withoutFragment(base);
    if (!urlScheme(href).empty()) {
        UrlParts r = splitURL(href);
        if (r.hasAuthority || r.path.empty() || r.path[0] == '/' || r.scheme == "mailto" || r.scheme == "javascript" ||
            r.scheme == "data")
            return href;
    }
    UrlParts b = splitURL(base);
    UrlParts r = splitURL(href);
    UrlParts t;
    t.scheme = b.scheme;
    if (href.rfind("//", 0) == 0) {
        t.hasAuthority = true;
        t.authority = r.authority;
        t.path = removeDotSegments(r.path);
        t.query = r.query;
        t.hasQuery = r.hasQuery;
    } else if (r.path.empty()) {
        t.hasAuthority = b.hasAuthority;
        t.authority = b.authority;
        t.path = b.path;
        t.query = r.hasQuery ? r.query : b.query;
        t.hasQuery = r.hasQuery || b.hasQuery;
    } else {
        t.hasAuthority = b.hasAuthority;
        t.authority = b.authority;
        if (r.path[0] == '/') {
            t.path = removeDotSegments(r.path);
        } else {
            std::string merged;
            if (b.hasAuthority && b.path.empty()) merged = "/" + r.path;
            else merged = b.path.substr(0, b.path.rfind('/') + 1) + r.path;
            t.path = removeDotSegments(merged);
        }
        t.query = r.query;
        t.hasQuery = r.hasQuery;
    }
    t.fragment = r.fragment;
    t.hasFragment = r.hasFragment;
    return joinURL(t);
}

// ---- The document and its container ----------------------------------------------------------

// What a page may read, fixed on the main loop when its layout starts.
struct WebPageAccess {
    bool network = false;           // a network page never reads file: addresses
    std::string allowedDirectory;   // file: reads only below this folder
};

// One laid-out page. Made and laid out on the layout worker, then handed to the main loop, which
// alone uses it from then on (drawing, links, anchors).
class WebDocument final : public litehtml::document_container {
public:
    explicit WebDocument(WebPageAccess access) : access_(std::move(access)) {}
    ~WebDocument() {
        doc.reset();  // gives its fonts back through delete_font
        for (auto* f : fonts_) delete f;
    }

    litehtml::document::ptr doc;
    std::string baseURL;
    std::string caption;
    std::map<std::string, bool> requests;
    std::map<std::string, std::shared_ptr<Image>> images;
    std::optional<std::string> capturedLink;
    // Network images the page asked for; the main loop fetches them once the page is shown.
    std::vector<std::string> pendingFetches;
    bool capturing = false;
    cairo_t* cr = nullptr;
    int clientWidth = 0, clientHeight = 0;
    double layoutWidth = 0;  // the view's width it was laid out for

    static litehtml::context& context() {
        static litehtml::context* ctx = [] {
            auto* c = new litehtml::context();
            c->load_master_stylesheet(webMasterStyleSheet());
            return c;
        }();
        return *ctx;
    }

    void parse(const std::string& html) { doc = litehtml::document::createFromUTF8(html.c_str(), this, &context()); }

    // --- fonts
    struct WebFont {
        PangoFontDescription* desc = nullptr;
        unsigned decoration = 0;
        int ascent = 0;
        ~WebFont() {
            if (desc) pango_font_description_free(desc);
        }
    };

    static std::string familyFor(const char* faceName) {
        std::string f = faceName ? faceName : "";
        for (auto& c : f) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (f.find("mono") != std::string::npos || f.find("courier") != std::string::npos ||
            f.find("consol") != std::string::npos)
            return "DejaVu Sans Mono";
        const auto serif = f.find("serif");
        const bool sansSerif = f.find("sans") != std::string::npos;
        if ((serif != std::string::npos && !sansSerif) || f.find("times") != std::string::npos ||
            f.find("georgia") != std::string::npos)
            return "DejaVu Serif";
        return "DejaVu Sans";
    }

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override {
        auto* font = new WebFont();
        font->desc = pango_font_description_new();
        pango_font_description_set_family(font->desc, familyFor(faceName).c_str());
        pango_font_description_set_absolute_size(font->desc, std::max(1, size) * PANGO_SCALE);
        pango_font_description_set_weight(font->desc, static_cast<PangoWeight>(std::clamp(weight, 100, 1000)));
        pango_font_description_set_style(font->desc, italic == litehtml::fontStyleItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        font->decoration = decoration;
        PangoFontMetrics* m = pango_context_get_metrics(text_engine::context(), font->desc, nullptr);
        const int ascent = static_cast<int>(std::lround(pango_font_metrics_get_ascent(m) / double(PANGO_SCALE)));
        const int descent = static_cast<int>(std::lround(pango_font_metrics_get_descent(m) / double(PANGO_SCALE)));
        pango_font_metrics_unref(m);
        font->ascent = ascent;
        if (fm) {
            fm->ascent = ascent;
            fm->descent = descent;
            fm->height = ascent + descent;
            fm->x_height = static_cast<int>(std::lround(size * 0.55));
            fm->draw_spaces = decoration != 0;
        }
        fonts_.push_back(font);
        return reinterpret_cast<litehtml::uint_ptr>(font);
    }

    void delete_font(litehtml::uint_ptr hFont) override {
        auto* font = reinterpret_cast<WebFont*>(hFont);
        fonts_.erase(std::remove(fonts_.begin(), fonts_.end(), font), fonts_.end());
        delete font;
    }

    PangoLayout* layoutFor(const char* text, WebFont* font) {
        // A layout of the calling thread's Pango context: the page is measured on the layout
        // worker and drawn on the main loop.
        thread_local std::shared_ptr<PangoLayout> measure(pango_layout_new(text_engine::context()), g_object_unref);
        pango_layout_set_font_description(measure.get(), font->desc);
        pango_layout_set_text(measure.get(), text, -1);
        return measure.get();
    }

    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override {
        auto* font = reinterpret_cast<WebFont*>(hFont);
        if (!font || !text || !*text) return 0;
        auto key = std::make_pair(font, std::string(text));
        if (auto it = widths_.find(key); it != widths_.end()) return it->second;
        int w = 0, h = 0;
        pango_layout_get_size(layoutFor(text, font), &w, &h);
        const int width = static_cast<int>(std::ceil(w / double(PANGO_SCALE)));
        if (widths_.size() < 20000) widths_.emplace(std::move(key), width);
        return width;
    }

    static void setColor(cairo_t* cr, const litehtml::web_color& c) {
        cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
    }

    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont, litehtml::web_color color,
                   const litehtml::position& pos) override {
        auto* font = reinterpret_cast<WebFont*>(hFont);
        cairo_t* c = reinterpret_cast<GraphicsContext*>(hdc)->cairo();
        if (!font || !text) return;
        PangoLayout* layout = layoutFor(text, font);
        cairo_save(c);
        setColor(c, color);
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        const double baseline = pango_layout_iter_get_baseline(it) / double(PANGO_SCALE);
        pango_layout_iter_free(it);
        cairo_move_to(c, pos.x, pos.y + font->ascent - baseline);
        pango_cairo_show_layout(c, layout);
        if (font->decoration & (litehtml::font_decoration_underline | litehtml::font_decoration_linethrough)) {
            const int w = text_width(text, hFont);
            cairo_set_line_width(c, 1);
            if (font->decoration & litehtml::font_decoration_underline) {
                cairo_move_to(c, pos.x, pos.y + font->ascent + 1.5);
                cairo_line_to(c, pos.x + w, pos.y + font->ascent + 1.5);
            }
            if (font->decoration & litehtml::font_decoration_linethrough) {
                cairo_move_to(c, pos.x, pos.y + font->ascent * 0.65);
                cairo_line_to(c, pos.x + w, pos.y + font->ascent * 0.65);
            }
            cairo_stroke(c);
        }
        cairo_restore(c);
    }

    int pt_to_px(int pt) const override { return pt; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "DejaVu Sans"; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        cairo_t* c = reinterpret_cast<GraphicsContext*>(hdc)->cairo();
        cairo_save(c);
        setColor(c, marker.color);
        const auto& p = marker.pos;
        switch (marker.marker_type) {
            case litehtml::list_style_type_circle:
                cairo_set_line_width(c, 1);
                cairo_arc(c, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0 - 0.5, 0, 2 * M_PI);
                cairo_stroke(c);
                break;
            case litehtml::list_style_type_square:
                cairo_rectangle(c, p.x, p.y, p.width, p.height);
                cairo_fill(c);
                break;
            case litehtml::list_style_type_none: break;
            case litehtml::list_style_type_decimal: {
                if (marker.font) {
                    const std::string text = std::to_string(marker.index) + ".";
                    const int w = text_width(text.c_str(), marker.font);
                    litehtml::position at = p;
                    at.x = p.x + p.width - w;
                    at.y = p.y - static_cast<int>(reinterpret_cast<WebFont*>(marker.font)->ascent) + p.height;
                    cairo_restore(c);
                    draw_text(hdc, text.c_str(), marker.font, marker.color, at);
                    return;
                }
                break;
            }
            default:
                cairo_arc(c, p.x + p.width / 2.0, p.y + p.height / 2.0, p.width / 2.0, 0, 2 * M_PI);
                cairo_fill(c);
        }
        cairo_restore(c);
    }

    // --- resources
    bool mayRead(const std::string& url) const {
        const std::string scheme = urlScheme(url);
        if (scheme == "file") return !access_.network && fileBelow(access_.allowedDirectory, filePathOfURL(url));
        return scheme == "http" || scheme == "https";
    }

    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override {
        if (!src || !*src) return;
        const std::string url = resolveRelativeURL(baseurl && *baseurl ? baseurl : baseURL, src);
        if (requests.count(url)) return;
        if (!mayRead(url)) {
            requests[url] = false;
            return;
        }
        if (urlScheme(url) == "file") {
            auto image = Image::fromFile(filePathOfURL(url));
            requests[url] = image != nullptr;
            if (image) images[url] = image;
            return;
        }
        requests[url] = false;
        pendingFetches.push_back(url);
    }

    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override {
        const std::string url = resolveRelativeURL(baseurl && *baseurl ? baseurl : baseURL, src ? src : "");
        auto it = images.find(url);
        if (it == images.end()) {
            sz.width = sz.height = 0;
            return;
        }
        sz.width = static_cast<int>(std::lround(it->second->size().width));
        sz.height = static_cast<int>(std::lround(it->second->size().height));
    }

    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        cairo_t* c = reinterpret_cast<GraphicsContext*>(hdc)->cairo();
        cairo_save(c);
        cairo_rectangle(c, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width, bg.clip_box.height);
        cairo_clip(c);
        if (bg.color.alpha > 0) {
            setColor(c, bg.color);
            cairo_paint(c);
        }
        if (!bg.image.empty()) {
            const std::string url = resolveRelativeURL(bg.baseurl.empty() ? baseURL : bg.baseurl, bg.image);
            if (auto it = images.find(url); it != images.end() && bg.image_size.width > 0 && bg.image_size.height > 0) {
                it->second->draw(c, Rect(bg.position_x, bg.position_y, bg.image_size.width, bg.image_size.height));
            }
        }
        cairo_restore(c);
    }

    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p, bool) override {
        cairo_t* c = reinterpret_cast<GraphicsContext*>(hdc)->cairo();
        auto side = [&](const litehtml::border& br, double x, double y, double w, double h) {
            if (br.width <= 0 || br.style == litehtml::border_style_none || br.style == litehtml::border_style_hidden) return;
            setColor(c, br.color);
            cairo_rectangle(c, x, y, w, h);
            cairo_fill(c);
        };
        cairo_save(c);
        side(b.top, p.x, p.y, p.width, b.top.width);
        side(b.bottom, p.x, p.y + p.height - b.bottom.width, p.width, b.bottom.width);
        side(b.left, p.x, p.y, b.left.width, p.height);
        side(b.right, p.x + p.width - b.right.width, p.y, b.right.width, p.height);
        cairo_restore(c);
    }

    void set_caption(const litehtml::tchar_t* text) override { caption = text ? text : ""; }
    void set_base_url(const litehtml::tchar_t* url) override {
        if (url && *url) baseURL = resolveRelativeURL(baseURL, url);
    }
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}

    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr&) override {
        if (capturing) capturedLink = url ? url : "";
    }
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        if (tt == litehtml::text_transform_uppercase)
            for (auto& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        else if (tt == litehtml::text_transform_lowercase)
            for (auto& ch : text) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        else if (tt == litehtml::text_transform_capitalize && !text.empty())
            text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    }

    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override {
        const std::string resolved = resolveRelativeURL(baseurl.empty() ? baseURL : baseurl, url);
        // Style sheets are read only from the help folder; a network page keeps its inline styles.
        const bool ok = urlScheme(resolved) == "file" && mayRead(resolved);
        requests[resolved] = false;
        if (!ok) return;
        if (auto css = readFile(filePathOfURL(resolved), 1024 * 1024)) {
            text = *css;
            baseurl = resolved;
            requests[resolved] = true;
        }
    }

    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool, bool) override {
        if (!cr) return;
        cairo_save(cr);
        cairo_rectangle(cr, pos.x, pos.y, pos.width, pos.height);
        cairo_clip(cr);
        ++clips_;
    }
    void del_clip() override {
        if (!cr || clips_ == 0) return;
        cairo_restore(cr);
        --clips_;
    }
    void get_client_rect(litehtml::position& client) const override {
        client.x = 0;
        client.y = 0;
        client.width = clientWidth;
        client.height = clientHeight;
    }
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                                                      const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override { describeScreenToPage(media, clientWidth, clientHeight); }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture = "";
    }

    void endDrawing() {
        while (clips_ > 0) del_clip();
        cr = nullptr;
    }

private:
    WebPageAccess access_;
    std::vector<WebFont*> fonts_;
    std::map<std::pair<WebFont*, std::string>, int> widths_;
    int clips_ = 0;
};

// ---- The drawn page --------------------------------------------------------------------------

namespace {

class WebContentView : public View {
public:
    static std::shared_ptr<WebContentView> create(WebView* owner) { return makeShared<WebContentView>(owner); }
    void draw(GraphicsContext& ctx, const Rect& rect) override {
        auto doc = owner_->documentForDrawing();
        if (!doc || !doc->doc) return;
        doc->cr = ctx.cairo();
        litehtml::position clip(static_cast<int>(std::floor(rect.origin.x)), static_cast<int>(std::floor(rect.origin.y)),
                                static_cast<int>(std::ceil(rect.size.width)) + 1, static_cast<int>(std::ceil(rect.size.height)) + 1);
        doc->doc->draw(reinterpret_cast<litehtml::uint_ptr>(&ctx), 0, 0, &clip);
        doc->endDrawing();
    }
    void touchesEnded(const TouchSet& touches, const Event& event) override {
        if (touches.empty()) return View::touchesEnded(touches, event);
        const Point p = touches.front()->locationInView(this);
        const Point start = touches.front()->previousLocationInView(this);
        (void)start;
        if (auto link = owner_->linkAtPoint(p)) {
            owner_->activateLink(*link);
            return;
        }
        View::touchesEnded(touches, event);
    }

protected:
    explicit WebContentView(WebView* owner) : View(Rect{}), owner_(owner) {}

private:
    WebView* owner_;
};

}  // namespace

// ---- WebView ---------------------------------------------------------------------------------

WebView::WebView(Rect frame) : ScrollView(frame) {}

WebView::~WebView() {
    if (task_) task_->cancel();
    cancelImageFetches();
}

void WebView::setUp() {
    ScrollView::setUp();
    setBackgroundColor(Color::whiteColor());
    contentView_ = WebContentView::create(this);
    addSubview(contentView_);
    if (auto help = Bundle::mainBundle().pathForResource("Help")) allowedFileDirectory_ = *help;
}

std::shared_ptr<WebDocument> WebView::documentForDrawing() const { return document_; }

void WebView::setAllowedFileDirectory(std::string dir) {
    std::error_code ec;
    auto canonical = std::filesystem::weakly_canonical(dir, ec);
    allowedFileDirectory_ = ec ? dir : canonical.string();
}

bool WebView::fileAllowed(const std::string& path) const { return fileBelow(allowedFileDirectory_, path); }

bool WebView::pageIsNetwork() const {
    const std::string scheme = urlScheme(url_);
    return scheme == "http" || scheme == "https";
}

void WebView::loadRequest(const std::string& url) { navigate(url, NavigationType::Other, true); }

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    stopLoading();
    showPage(html, baseURL, NavigationType::Other, true);
}

void WebView::stopLoading() {
    ++generation_;
    if (task_) task_->cancel();
    task_.reset();
    loading_ = false;
    pageLayoutPending_ = false;
}

void WebView::reload() {
    if (!url_.empty()) navigate(url_, NavigationType::Reload, false);
}

void WebView::goBack() {
    if (!canGoBack()) return;
    --historyIndex_;
    navigate(history_[static_cast<std::size_t>(historyIndex_)], NavigationType::BackForward, false);
}

void WebView::goForward() {
    if (!canGoForward()) return;
    ++historyIndex_;
    navigate(history_[static_cast<std::size_t>(historyIndex_)], NavigationType::BackForward, false);
}

void WebView::fail(long code, const std::string& text) {
    loading_ = false;
    task_.reset();
    if (auto d = navigationDelegate()) d->webViewDidFailNavigation(*this, Error{kErrorDomain, code, text});
}

void WebView::navigate(const std::string& url, NavigationType type, bool addToHistory) {
    if (auto d = navigationDelegate()) {
        if (d->webViewDecidePolicyForNavigationAction(*this, {url, type}) == NavigationActionPolicy::Cancel) return;
    }
    stopLoading();
    loading_ = true;
    const std::uint64_t generation = generation_;
    if (auto d = navigationDelegate()) d->webViewDidStartProvisionalNavigation(*this);
    const std::string scheme = urlScheme(url);
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    if (scheme == "file") {
        // Read now, reported on the next turn of the loop, as a network answer would be.
        const std::string path = filePathOfURL(url);
        std::optional<std::string> html;
        long code = kFileNotFound;
        if (!fileAllowed(path)) code = kNotAllowed;
        else html = readFile(path, maxSize_);
        main_clock::post([weak, html, url, type, addToHistory, generation, code] {
            auto self = weak.lock();
            if (!self || self->generation_ != generation) return;
            if (!html) return self->fail(code, code == kNotAllowed ? "The page may not be opened." : "The page does not exist.");
            self->showPage(*html, url, type, addToHistory);
        });
        return;
    }
    if (scheme != "http" && scheme != "https") {
        main_clock::post([weak, generation] {
            auto self = weak.lock();
            if (self && self->generation_ == generation) self->fail(kNotAllowed, "The address cannot be opened here.");
        });
        return;
    }
    const std::size_t cap = maxSize_;
    // The cap holds while the page arrives: a longer answer is cut off, not read whole first.
    URLRequest request(url, timeout_);
    request.maximumResponseLength = cap;
    task_ = URLSession::sharedSession()->dataTask(
        request,
        [weak, url, type, addToHistory, generation, cap](const Data& body, const std::optional<HTTPURLResponse>& response,
                                                          const std::optional<Error>& error) {
            auto self = weak.lock();
            if (!self || self->generation_ != generation) return;
            if (error && error->code == URLError::kDataLengthExceedsMaximum) return self->fail(kTooLarge, "The page is too large.");
            if (error || !response) return self->fail(kNetwork, error ? error->localizedDescription : "No answer.");
            if (response->statusCode >= 400) return self->fail(kHTTPStatus, "HTTP " + std::to_string(response->statusCode));
            std::string type_ = response->valueForHTTPHeaderField("Content-Type");
            for (auto& c : type_) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (type_.rfind("text/html", 0) != 0) return self->fail(kNotHTML, "The answer is not a web page.");
            if (body.size() > cap) return self->fail(kTooLarge, "The page is too large.");
            self->showPage(std::string(body.begin(), body.end()), url, type, addToHistory);
        });
    task_->resume();
}


namespace {

// One worker lays pages out, one at a time, off the main loop.
OperationQueue& layoutQueue() {
    static OperationQueue* queue = [] {
        auto* q = new OperationQueue("WebLayout");
        q->setMaxConcurrentOperationCount(1);
        return q;
    }();
    return *queue;
}

}  // namespace

PageShape WebView::scannedPageShape(std::string_view html) {
    return PageShape::scanned(html, 2 * kMaximumPageDepth, kMaximumPageElements);
}

void WebView::layOut(const std::string& html, const std::string& baseURL, bool checkShape,
                     std::function<void(std::shared_ptr<WebDocument>)> done) {
    const std::uint64_t ticket = ++layoutTicket_;
    const std::uint64_t generation = generation_;
    const int width = std::max(1, static_cast<int>(bounds().size.width));
    const int height = static_cast<int>(bounds().size.height);
    // The document starts with what the page shown has read already (its images), so that a
    // relayout does not ask for them again.
    auto document = std::make_shared<WebDocument>(WebPageAccess{pageIsNetwork(), allowedFileDirectory_});
    document->baseURL = baseURL;
    document->clientWidth = width;
    document->clientHeight = height;
    document->layoutWidth = bounds().size.width;
    if (!checkShape && document_) {
        document->requests = document_->requests;
        document->images = document_->images;
    }
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    auto deliver = [weak, ticket, generation, done = std::move(done)](std::shared_ptr<WebDocument> laidOut) {
        auto self = weak.lock();
        if (!self || self->layoutTicket_ != ticket || self->generation_ != generation) return;
        done(std::move(laidOut));
    };
    layoutQueue().addOperation([html, checkShape, width, height, document, deliver]() mutable {
        // Layout time grows steeply with nesting: a page nested deeper than any real page is
        // refused before it is laid out.
        if (checkShape) {
            const PageShape scanned = scannedPageShape(html);
            if (scanned.depth > 2 * kMaximumPageDepth || scanned.elements > kMaximumPageElements) {
                main_clock::post([deliver] { deliver(nullptr); });
                return;
            }
            // The parser's own measure, taken aside with a trial of the layout: a page it cannot
            // read to its end (one of its assertions stops it, or it runs out of time), or whose
            // layout does not end in time, is not shown either.
            const auto shape = PageShape::parsedAside(html, kParseSeconds, kParseMemory, PageShape::TrialSize{width, height});
            if (!shape || shape->depth > kMaximumPageDepth || shape->elements > kMaximumPageElements ||
                shape->depth * shape->elements > kMaximumPageDepthTimesElements) {
                main_clock::post([deliver] { deliver(nullptr); });
                return;
            }
        }
        document->parse(html);
        if (document->doc) {
            document->doc->media_changed();
            document->doc->render(width);
        }
        main_clock::post([deliver, document] { deliver(document); });
    });
}

void WebView::showPage(const std::string& html, const std::string& url, NavigationType, bool addToHistory) {
    loading_ = true;
    pageLayoutPending_ = true;
    const std::string baseURL = withoutFragment(url);
    layOut(html, baseURL, true, [this, html, url, baseURL, addToHistory](std::shared_ptr<WebDocument> document) {
        pageLayoutPending_ = false;
        if (!document) return fail(kTooDeep, "The page is nested too deeply, has too many elements or cannot be read to its end, and is not shown.");
        task_.reset();
        cancelImageFetches();
        url_ = url;
        if (addToHistory) {
            if (historyIndex_ + 1 < static_cast<long>(history_.size())) history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
            if (history_.empty() || history_.back() != url) {
                history_.push_back(url);
            }
            historyIndex_ = static_cast<long>(history_.size()) - 1;
        }
        if (auto d = navigationDelegate()) d->webViewDidCommitNavigation(*this);
        html_ = html;
        baseURL_ = baseURL;
        title_ = document->caption;
        showLaidOutDocument(document, document->layoutWidth);
        const UrlParts parts = splitURL(url);
        Point offset{0, 0};
        if (parts.hasFragment && !parts.fragment.empty())
            if (auto r = rectOfElement(parts.fragment))
                offset.y = std::max(0.0, std::min(r->origin.y, contentSize().height - bounds().size.height));
        setContentOffset(offset);
        loading_ = false;
        if (auto d = navigationDelegate()) d->webViewDidFinishNavigation(*this);
        // The view changed its width while the page was laid out.
        relayout(false);
    });
}

void WebView::showLaidOutDocument(const std::shared_ptr<WebDocument>& document, double width) {
    document_ = document;
    layoutWidth_ = width;
    const double height = std::max<double>(document_->doc ? document_->doc->height() : 0, bounds().size.height);
    contentView_->setFrame({0, 0, width, height});
    setContentSize({width, height});
    contentView_->setNeedsDisplay();
    startImageFetches();
}

void WebView::relayout(bool force) {
    const double width = bounds().size.width;
    if (pageLayoutPending_) return;  // the page on its way is laid out for the size it finds
    if (!document_ || !document_->doc) {
        layoutWidth_ = width;
        return;
    }
    if (!force && width == layoutWidth_) return;
    layoutWidth_ = width;
    // The page shown stays until its new layout is ready.
    layOut(html_, baseURL_, false, [this](std::shared_ptr<WebDocument> document) {
        if (!document) return;
        const Point offset = contentOffset();
        showLaidOutDocument(document, document->layoutWidth);
        const double bottom = std::max(0.0, contentSize().height - bounds().size.height);
        setContentOffset({offset.x, std::min(offset.y, bottom)});
        relayout(false);
    });
}

void WebView::startImageFetches() {
    if (!document_) return;
    const std::vector<std::string> urls = std::move(document_->pendingFetches);
    document_->pendingFetches.clear();
    std::weak_ptr<WebView> weakView = sharedAs<WebView>();
    const std::size_t cap = maxSize_;
    for (const std::string& url : urls) {
        URLRequest request(url, timeout_);
        request.maximumResponseLength = cap;  // cut off while it arrives
        auto task = URLSession::sharedSession()->dataTask(
            request,
            [weakView, url, cap](const Data& body, const std::optional<HTTPURLResponse>& response, const std::optional<Error>& error) {
                auto view = weakView.lock();
                if (!view || !view->document_ || error || !response || response->statusCode >= 400 || body.size() > cap) return;
                if (!view->document_->requests.count(url)) return;  // asked for by a page no longer shown
                auto image = Image::fromData(body);
                if (!image) return;
                view->document_->images[url] = image;
                view->document_->requests[url] = true;
                view->resourceArrived();
            });
        task->resume();
        imageTasks_.push_back(task);
    }
}

void WebView::cancelImageFetches() {
    for (auto& t : imageTasks_) t->cancel();
    imageTasks_.clear();
}

void WebView::resourceArrived() {
    relayout(true);
}

void WebView::layoutSubviews() {
    ScrollView::layoutSubviews();
    relayout(false);
}

double WebView::documentHeight() const { return document_ && document_->doc ? document_->doc->height() : 0; }

const std::map<std::string, bool>& WebView::resourceRequests() const {
    static const std::map<std::string, bool> none;
    return document_ ? document_->requests : none;
}

std::string WebView::resolveURL(const std::string& href) const {
    return resolveRelativeURL(document_ ? document_->baseURL : url_, href);
}

std::optional<Rect> WebView::rectOfElement(const std::string& idOrName) const {
    if (!document_ || !document_->doc || !document_->doc->root()) return std::nullopt;
    for (char c : idOrName)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return std::nullopt;
    auto root = document_->doc->root();
    auto el = root->select_one("#" + idOrName);
    if (!el) el = root->select_one("a[name=\"" + idOrName + "\"]");
    if (!el) return std::nullopt;
    const litehtml::position p = el->get_placement();
    return Rect(p.x, p.y, p.width, p.height);
}

std::optional<std::string> WebView::linkAtPoint(Point contentPoint) const {
    if (!document_ || !document_->doc) return std::nullopt;
    litehtml::position::vector redraw;
    const int x = static_cast<int>(contentPoint.x), y = static_cast<int>(contentPoint.y);
    document_->capturing = true;
    document_->capturedLink.reset();
    document_->doc->on_mouse_over(x, y, x, y, redraw);
    document_->doc->on_lbutton_down(x, y, x, y, redraw);
    document_->doc->on_lbutton_up(x, y, x, y, redraw);
    document_->capturing = false;
    return document_->capturedLink;
}

void WebView::activateLink(const std::string& href) {
    const std::string target = resolveURL(href);
    const std::string scheme = urlScheme(target);
    const UrlParts parts = splitURL(target);
    // A link into this page only scrolls.
    if (parts.hasFragment && withoutFragment(target) == withoutFragment(url_)) {
        if (auto r = rectOfElement(parts.fragment))
            setContentOffset({0, std::max(0.0, std::min(r->origin.y, contentSize().height - bounds().size.height))});
        return;
    }
    if (scheme == "file") {
        if (!pageIsNetwork()) navigate(target, NavigationType::LinkActivated, true);
        return;
    }
    if (scheme == "http" || scheme == "https") {
        if (pageIsNetwork() && urlOrigin(target) == urlOrigin(url_)) navigate(target, NavigationType::LinkActivated, true);
        else Application::shared().openURL(target);
        return;
    }
    if (scheme == "mailto") Application::shared().openURL(target);
    // Any other scheme (javascript:, data:, ...) does nothing.
}

void WebView::touchesEnded(const TouchSet& touches, const Event& event) { ScrollView::touchesEnded(touches, event); }

}  // namespace platform
