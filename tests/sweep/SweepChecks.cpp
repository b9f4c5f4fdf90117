// The checks of a window on show: its view tree (where views and controls lie, what covers what,
// popovers, tables at rest), the texts one frame draws (where their glyphs land, whether all of
// each shows, what they say) and the pixels behind those texts, drawn at 1x without the texts.
#include <cairo.h>
#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <system_error>
#include <typeinfo>
#include <unordered_map>

#include "Sweep.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/PopoverPresentationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "ui/SVTableViewIndex.h"

namespace skyvela::sweep {

using platform::Color;
using platform::Point;
using platform::Rect;
using platform::View;

namespace {

// Lengths below this many points are taken for rounding.
constexpr double kSlack = 0.5;
// The smallest tappable control.
constexpr double kSmallestTarget = 24;

std::string number(double v, int decimals = 0) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

std::string rectText(const Rect& r) {
    return number(r.minX()) + "," + number(r.minY()) + " " + number(r.size.width) + "x" + number(r.size.height);
}

std::string hex(const Color& c) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", int(std::lround(std::clamp(c.red(), 0.0, 1.0) * 255)),
                  int(std::lround(std::clamp(c.green(), 0.0, 1.0) * 255)),
                  int(std::lround(std::clamp(c.blue(), 0.0, 1.0) * 255)));
    return buffer;
}

std::string quoted(const std::string& text) {
    std::string t = text.size() > 60 ? text.substr(0, 57) + "..." : text;
    for (char& c : t)
        if (c == '\n' || c == '\t') c = ' ';
    return "\"" + t + "\"";
}

bool empty(const Rect& r) { return r.isNull() || r.size.width <= kSlack || r.size.height <= kSlack; }

// How far `inner` reaches past `outer` on each side, as "left 12 pt, top 3 pt"; empty within.
std::string overreach(const Rect& inner, const Rect& outer) {
    std::string out;
    auto add = [&](const char* side, double by) {
        if (by <= kSlack) return;
        if (!out.empty()) out += ", ";
        out += std::string(side) + " " + number(by) + " pt";
    };
    add("left", outer.minX() - inner.minX());
    add("top", outer.minY() - inner.minY());
    add("right", inner.maxX() - outer.maxX());
    add("bottom", inner.maxY() - outer.maxY());
    return out;
}

// The same, leaving out the sides along which a scroll view moves the view (it scrolls out of there).
std::string unsafeOverreach(const Rect& inner, const Rect& safe, bool vertical, bool horizontal) {
    Rect outer = safe;
    if (vertical) outer = {outer.minX(), -1e6, outer.size.width, 2e6};
    if (horizontal) outer = {-1e6, outer.minY(), 2e6, outer.size.height};
    return overreach(inner, outer);
}

// Views that move their content through their edges: scroll views, and wheels, whose rows turn
// out of sight at the top and bottom.
bool isScroller(const View& v) {
    return dynamic_cast<const platform::ScrollView*>(&v) != nullptr || dynamic_cast<const platform::PickerView*>(&v) != nullptr;
}

// What the walk knows of each view on show.
struct Seen {
    View* view = nullptr;
    int order = 0;          // drawing order
    int layer = 0;          // the window's subview it lies in (presentations above the stack)
    Rect frame;             // window coordinates
    Rect visible;           // the part every clipping ancestor lets show
    Rect visibleUnscrolled; // the same, leaving out what scroll views clip (scrolling, not a fault)
    Rect onScreen;          // the same, leaving out what views as large as the window clip (its edges)
    const View* cutter = nullptr;  // the innermost clipping ancestor (not a scroll view) that cuts it
    double alpha = 1;
    bool fullBleed = false;
    bool truncationExpected = false;
    bool hidesBehind = false;  // hides what lies behind it: an opaque background, a popover's content
    bool disabled = false;     // in a disabled control, or a disabled label
    bool interactive = true;   // it and its ancestors take touches
    bool scrollsVertically = false, scrollsHorizontally = false;  // lies in a scroll view that moves it so
    std::vector<const View*> ancestors;
};

bool opaqueBackground(const View& v) {
    auto bg = v.backgroundColor();
    return bg && bg->resolved(false).alpha() >= 0.99 && bg->resolved(true).alpha() >= 0.99;
}

// Every view the window shows, in drawing order, with what the walk learnt on the way down. Views
// under a presentation that fills the window are left out, and so is the keyboard.
std::vector<Seen> walk(platform::Window& window) {
    std::vector<Seen> out;
    const Rect bounds = window.bounds();
    // A popover's content lies on the popover's own opaque box, drawn by its container or by a
    // background view beside the content.
    std::vector<const View*> popoverContents;
    for (const auto& presented : window.presentedStack())
        if (presented->isViewLoaded() && presented->effectivePresentationStyle() == platform::ModalPresentationStyle::Popover) {
            const View* content = presented->view().get();
            popoverContents.push_back(content);
            if (const View* container = content->superview())
                for (const auto& sibling : container->subviews()) popoverContents.push_back(sibling.get());
        }
    // The first window subview drawn: the last that holds a screen presented over the whole window.
    std::size_t firstLayer = 0;
    const auto& subviews = window.subviews();
    for (const auto& presented : window.presentedStack()) {
        if (!presented->isViewLoaded()) continue;
        View* container = presented->view()->superview();
        const Rect f = presented->view()->convertRect(presented->view()->bounds(), nullptr);
        if (!container || !f.contains(bounds.insetBy(1, 1))) continue;
        for (std::size_t i = 0; i < subviews.size(); ++i)
            if (subviews[i].get() == container) firstLayer = std::max(firstLayer, i);
    }
    int order = 0;
    std::function<void(View&, Seen)> visit = [&](View& v, Seen parent) {
        if (v.isHidden() || v.alpha() < 0.01) return;
        if (&v == window.keyboardView()) return;
        Seen s = parent;
        s.view = &v;
        s.order = order++;
        s.alpha = parent.alpha * v.alpha();
        s.frame = v.convertRect(v.bounds(), nullptr);
        s.visible = parent.visible.intersection(s.frame);
        s.visibleUnscrolled = parent.visibleUnscrolled.intersection(s.frame);
        s.onScreen = parent.onScreen.intersection(s.frame);
        s.fullBleed = parent.fullBleed || v.isFullBleed();
        s.truncationExpected = parent.truncationExpected || v.isTruncationExpected();
        if (auto* c = dynamic_cast<platform::Control*>(&v); c && !c->isEnabled()) s.disabled = true;
        if (auto* l = dynamic_cast<platform::Label*>(&v); l && !l->isEnabled()) s.disabled = true;
        s.interactive = parent.interactive && v.isUserInteractionEnabled();
        s.hidesBehind = s.alpha >= 0.99 && (opaqueBackground(v) || std::find(popoverContents.begin(), popoverContents.end(), &v) !=
                                                                         popoverContents.end());
        if (s.alpha < 0.01) return;
        // A view of no size of its own may hold views that show; one that clips shows none then.
        if (!empty(s.visible)) out.push_back(s);
        else if (v.clipsToBounds()) return;
        // What clips its subviews: the clips above it, and its own box where it clips.
        Seen below = s;
        below.ancestors.push_back(&v);
        below.visible = v.clipsToBounds() ? s.visible : parent.visible;
        below.onScreen = v.clipsToBounds() && !s.frame.contains(bounds.insetBy(1, 1)) ? s.onScreen : parent.onScreen;
        if (auto* scroller = dynamic_cast<const platform::ScrollView*>(&v); scroller && scroller->isScrollEnabled()) {
            const Point low = scroller->minimumContentOffset(), high = scroller->maximumContentOffset();
            below.scrollsVertically = below.scrollsVertically || high.y > low.y + 1;
            below.scrollsHorizontally = below.scrollsHorizontally || high.x > low.x + 1;
        }
        if (isScroller(v)) {
            // What lies in a scroll view is cut off at the screen's edges by scrolling, not by
            // the views around it: only clipping inside the scroll view counts for it.
            below.visibleUnscrolled = Rect{-1e6, -1e6, 2e6, 2e6};
            below.cutter = nullptr;
        } else if (v.clipsToBounds()) {
            below.visibleUnscrolled = s.visibleUnscrolled;
            below.cutter = &v;
        } else {
            below.visibleUnscrolled = parent.visibleUnscrolled;
        }
        for (const auto& sub : v.subviews()) visit(*sub, below);
    };
    Seen root;
    root.visible = Rect{-1e6, -1e6, 2e6, 2e6};
    root.visibleUnscrolled = root.visible;
    root.onScreen = root.visible;
    root.view = &window;
    root.ancestors.push_back(&window);
    for (std::size_t i = firstLayer; i < subviews.size(); ++i) {
        root.layer = static_cast<int>(i);
        visit(*subviews[i], root);
    }
    return out;
}

bool isAncestor(const Seen& maybeAncestor, const Seen& of) {
    return std::find(of.ancestors.begin(), of.ancestors.end(), maybeAncestor.view) != of.ancestors.end();
}

// The views that hide what lies behind them (an opaque background), in drawing order.
std::vector<const Seen*> opaqueViews(const std::vector<Seen>& seen) {
    std::vector<const Seen*> out;
    for (const Seen& o : seen)
        if (o.hidesBehind) out.push_back(&o);
    return out;
}

// How much of `r` (0 to 1) the largest of the opaque views drawn after `s` (not inside it) hides;
// the keyboard, drawn over everything, among them.
double coveredLaterBy(const std::vector<const Seen*>& opaque, const Seen& s, const Rect& r) {
    const double area = r.size.width * r.size.height;
    if (area <= 0) return 0;
    double most = 0;
    for (const Seen* o : opaque) {
        if (o->view && (o->order <= s.order || isAncestor(s, *o))) continue;
        const double round = o->view ? o->view->cornerRadius() * 0.3 : 0;
        const Rect both = o->visible.insetBy(round, round).intersection(r);
        if (both.isNull()) continue;
        most = std::max(most, both.size.width * both.size.height / area);
        if (most > 0.99) break;
    }
    return most;
}

bool coveredLater(const std::vector<const Seen*>& opaque, const Seen& s, const Rect& r) {
    return coveredLaterBy(opaque, s, r.insetBy(0.5, 0.5)) > 0.99;
}

// The picture of the text-less frame: pixels at 1x, over black as the host shows the window.
struct Picture {
    int width = 0, height = 0, stride = 0;
    const unsigned char* data = nullptr;
    Color at(int x, int y) const {
        const auto* p = reinterpret_cast<const std::uint32_t*>(data + y * stride) + x;
        const std::uint32_t v = *p;
        // Premultiplied ARGB over black is the premultiplied colour itself.
        return Color((v >> 16 & 255) / 255.0, (v >> 8 & 255) / 255.0, (v & 255) / 255.0, 1);
    }
};

// A text a frame draws, as the frame drew it.
struct DrawnText {
    const View* owner = nullptr;
    std::string text;
    Rect ink;    // window coordinates (device pixels at 1x)
    Rect clip;   // the clip it was drawn under
    Color color;
    double contextAlpha = 1;
    double fontSize = 17;
    bool truncated = false;
    bool wordBroken = false;
    double turn = 0;  // degrees the text is drawn turned by (clockwise)
    // The ink's own box in window coordinates: its top left corner and its two edges (along the
    // line and down it), which lie askew where the text is drawn turned.
    Point corner, along, down;
    // Turned by other than a quarter round: the upright box `ink` holds more than the text's box.
    bool askew() const {
        const bool upright = std::fabs(along.y) < 0.01 && std::fabs(down.x) < 0.01;
        const bool quarter = std::fabs(along.x) < 0.01 && std::fabs(down.y) < 0.01;
        return !upright && !quarter;
    }
};

// Draws a frame without its texts and notes each text instead.
class TextNotingContext : public platform::GraphicsContext {
public:
    TextNotingContext(cairo_t* cr, bool dark) : GraphicsContext(cr, dark) {}
    // Nothing drawn on earlier frames is reused: every text of this frame is drawn, and noted.
    bool notesPaints() const override { return true; }
    bool willDrawText(const platform::TextLayout& layout, Point origin) override {
        DrawnText t;
        t.owner = static_cast<const View*>(drawingOwner());
        t.text = layout.text();
        const Rect ink = layout.inkRect().offsetBy(origin.x, origin.y);
        t.ink = toDevice(ink);
        t.corner = toDevice(Point{ink.minX(), ink.minY()});
        const Point right = toDevice(Point{ink.maxX(), ink.minY()}), below = toDevice(Point{ink.minX(), ink.maxY()});
        t.along = {right.x - t.corner.x, right.y - t.corner.y};
        t.down = {below.x - t.corner.x, below.y - t.corner.y};
        cairo_t* cr = cairo();
        cairo_save(cr);
        cairo_identity_matrix(cr);
        double x0, y0, x1, y1;
        cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
        cairo_restore(cr);
        t.clip = {x0, y0, x1 - x0, y1 - y0};
        t.color = layout.color();
        t.contextAlpha = alpha();
        t.fontSize = layout.fontSize();
        t.truncated = layout.isTruncated();
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        t.turn = std::atan2(m.yx, m.xx) * 180 / M_PI;
        t.wordBroken = layout.lineBreakMode() == platform::LineBreakMode::WordWrap && layout.breaksInsideWord();
        if (!layout.text().empty() && !ink.isEmpty()) texts.push_back(std::move(t));
        return false;
    }
    std::vector<DrawnText> texts;

private:
    Point toDevice(Point p) {
        cairo_user_to_device(cairo(), &p.x, &p.y);
        return p;
    }
    Rect toDevice(const Rect& r) {
        cairo_t* cr = cairo();
        double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()}, ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
        double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
        for (int i = 0; i < 4; ++i) {
            cairo_user_to_device(cr, &xs[i], &ys[i]);
            x0 = std::min(x0, xs[i]), x1 = std::max(x1, xs[i]), y0 = std::min(y0, ys[i]), y1 = std::max(y1, ys[i]);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

struct Frame {
    std::vector<DrawnText> texts;
    cairo_surface_t* surface = nullptr;
    cairo_surface_t** spare = nullptr;  // where the surface waits for the next frame
    Picture picture;
    ~Frame() {
        if (!surface) return;
        if (spare && !*spare) *spare = surface;
        else cairo_surface_destroy(surface);
    }
};

std::unique_ptr<Frame> drawFrame(platform::Window& window, bool dark) {
    auto frame = std::make_unique<Frame>();
    const int w = static_cast<int>(std::ceil(window.bounds().width())), h = static_cast<int>(std::ceil(window.bounds().height()));
    // The frames of a profile are all of one or two sizes: the pixels of the last one are cleared
    // and drawn into again rather than mapped anew for each state.
    static cairo_surface_t* spare = nullptr;
    if (spare && cairo_image_surface_get_width(spare) == w && cairo_image_surface_get_height(spare) == h) {
        frame->surface = spare;
        spare = nullptr;
        std::memset(cairo_image_surface_get_data(frame->surface), 0,
                    std::size_t(cairo_image_surface_get_stride(frame->surface)) * std::size_t(h));
        cairo_surface_mark_dirty(frame->surface);
    } else {
        if (spare) cairo_surface_destroy(spare);
        spare = nullptr;
        frame->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    }
    frame->spare = &spare;
    cairo_t* cr = cairo_create(frame->surface);
    {
        TextNotingContext ctx(cr, dark);
        platform::Renderer::render(window, ctx);
        frame->texts = std::move(ctx.texts);
    }
    cairo_destroy(cr);
    cairo_surface_flush(frame->surface);
    frame->picture = {w, h, cairo_image_surface_get_stride(frame->surface), cairo_image_surface_get_data(frame->surface)};
    return frame;
}


struct Checker {
    Checker(platform::Window& w, const platform::DeviceProfile& p, State st)
        : window(w), profile(p), state(std::move(st)), bounds(w.bounds()), safe(w.bounds().inset(w.windowSafeAreaInsets())),
          seen(walk(w)), opaque(opaqueViews(seen)) {
        for (const Seen& s : seen) byView[s.view] = &s;
        if (w.isKeyboardVisible()) {
            keyboard.visible = w.keyboardFrame();
            if (w.keyboardView()) keyboard.visible = keyboard.visible.unionWith(w.keyboardView()->frame());
            keyboard.order = 1 << 30;
            opaque.push_back(&keyboard);
        }
    }
    platform::Window& window;
    const platform::DeviceProfile& profile;
    State state;
    Rect bounds, safe;
    std::vector<Seen> seen;
    std::vector<const Seen*> opaque;
    Seen keyboard;
    std::unordered_map<const View*, const Seen*> byView;
    std::vector<Finding> out;
    std::vector<float> ratios;  // the contrast check's samples, kept for the next text

    void add(const std::string& check, const View& v, const std::string& detail, const std::string& path = {}) {
        Finding f;
        f.check = check;
        f.screen = state.screen;
        f.profile = state.profile;
        f.appearance = state.appearance;
        f.place = state.place;
        f.path = path.empty() ? viewPath(v) : path;
        f.detail = className(&v, typeid(v)) + ": " + detail;
        out.push_back(std::move(f));
    }

    // --- The view tree ------------------------------------------------------------------------

    static bool isImage(const View& v) {
        auto* image = dynamic_cast<const platform::ImageView*>(&v);
        return image && image->image();
    }
    static bool isControl(const View& v) { return dynamic_cast<const platform::Control*>(&v) != nullptr; }
    static bool isIndexStrip(const View& v) { return dynamic_cast<const SVTableViewIndex*>(&v) != nullptr; }
    // A cell's accessory (a check mark, a disclosure sign, a view of its own).
    static bool isAccessory(const View& v) {
        auto* cell = dynamic_cast<const platform::TableViewCell*>(v.superview());
        if (!cell) return false;
        if (cell->accessoryView().get() == &v) return true;
        return cell->accessoryType() != platform::TableViewCellAccessoryType::None && !cell->accessoryView() &&
               className(&v, typeid(v)) == "AccessoryGlyph";
    }
    // A view that shows something of its own (not a plain container).
    static bool showsSomething(const View& v) {
        if (isControl(v) || isImage(v)) return true;
        // A label's text is checked where its glyphs lie, not its box.
        auto bg = v.backgroundColor();
        return (bg && bg->resolved(false).alpha() > 0.05) || v.borderWidth() > 0;
    }

    void treeChecks() {
        std::set<const View*> past;  // found past the window's edges (what they hold goes with them)
        for (const Seen& s : seen) {
            const View& v = *s.view;
            if (&v == &window) continue;
            // Past the window's edges.
            if (showsSomething(v) && !s.fullBleed &&
                std::none_of(s.ancestors.begin(), s.ancestors.end(), [&](const View* a) { return past.count(a) > 0; })) {
                const std::string beyond = overreach(s.onScreen, bounds);
                if (!beyond.empty() && !coveredLater(opaque, s, s.visible.intersection(bounds))) {
                    add("outside-window", v, "reaches past the window: " + beyond + " (" + rectText(s.onScreen) + ")");
                    past.insert(&v);
                }
            }
            // In the unsafe area: controls' touchable parts and pictures that are not full-bleed.
            if (((isControl(v) && s.interactive) || isImage(v) || isIndexStrip(v)) && !s.fullBleed) {
                const Rect shown = s.visible.intersection(bounds);
                const std::string in = unsafeOverreach(shown, safe, s.scrollsVertically, s.scrollsHorizontally);
                if (!empty(shown) && !in.empty() && !coveredLater(opaque, s, shown))
                    add("unsafe-area", v, "lies in the unsafe area: " + in + " (" + rectText(shown) + ")");
            }
            // Cut by a clipping ancestor that does not scroll.
            if ((isControl(v) || isImage(v)) && s.cutter) {
                const Rect whole = s.frame.intersection(bounds);
                const std::string cut = overreach(whole, s.visibleUnscrolled);
                if (!cut.empty() && !empty(s.visibleUnscrolled))
                    add("cut", v, "cut by " + className(s.cutter, typeid(*s.cutter)) + ": " + cut);
            }
        }
        tappables();
        popovers();
        tablesAtRest();
    }

    void tappables() {
        struct Target {
            const Seen* seen;
            bool accessory;
        };
        std::vector<Target> targets;
        for (const Seen& s : seen) {
            const View& v = *s.view;
            // A cell's accessory counts whether or not it takes taps itself: what lies over it hides it.
            const bool accessory = isAccessory(v);
            if (!accessory && (s.disabled || !s.interactive)) continue;
            if (!isControl(v) && !isIndexStrip(v) && !accessory) continue;
            // An accessory hidden under a control is the fault itself, not out of reach.
            if (!accessory && coveredLater(opaque, s, s.visible.intersection(bounds))) continue;
            targets.push_back({&s, accessory});
            if (!accessory && (s.frame.size.width < kSmallestTarget - 0.01 || s.frame.size.height < kSmallestTarget - 0.01))
                add("small-target", v,
                    "takes taps on " + number(s.frame.size.width, 1) + " x " + number(s.frame.size.height, 1) +
                        " pt (at least 24 x 24)");
        }
        for (std::size_t i = 0; i < targets.size(); ++i)
            for (std::size_t j = i + 1; j < targets.size(); ++j) {
                const Seen& a = *targets[i].seen;
                const Seen& b = *targets[j].seen;
                if (targets[i].accessory && targets[j].accessory) continue;
                if (a.layer != b.layer || isAncestor(a, b) || isAncestor(b, a)) continue;
                // A control and the accessory of the cell it lies in.
                // Neighbours sharing a border of a point or two do not take each other's taps.
                const Rect both = a.visible.intersection(b.visible);
                if (empty(both) || both.size.width <= 2 || both.size.height <= 2) continue;
                add("overlap", *b.view,
                    "overlaps " + className(a.view, typeid(*a.view)) + " (" + viewPath(*a.view) + ") on " + rectText(both),
                    viewPath(*a.view) + "+" + viewPath(*b.view));
            }
    }

    void popovers() {
        for (const auto& vc : window.presentedStack()) {
            if (!vc->isViewLoaded() || vc->effectivePresentationStyle() != platform::ModalPresentationStyle::Popover) continue;
            View& content = *vc->view();
            const Rect shown = content.convertRect(content.bounds(), nullptr);
            platform::Size wanted = vc->preferredContentSize();
            if (wanted.width > 0 && wanted.height > 0 &&
                (shown.size.width + 1 < wanted.width || shown.size.height + 1 < wanted.height))
                add("popover", content,
                    "content of " + number(wanted.width) + " x " + number(wanted.height) + " pt shown in " +
                        number(shown.size.width) + " x " + number(shown.size.height) + " pt");
            const std::string past = overreach(shown, safe);
            if (!past.empty()) add("popover", content, "popover pressed past the safe area: " + past);
            // Content laid out wider or taller than the popover shows.
            for (const auto& sub : content.subviews()) {
                if (sub->isHidden() || sub->alpha() < 0.01) continue;
                const Rect f = sub->convertRect(sub->bounds(), nullptr);
                const std::string over = overreach(f, shown);
                if (!over.empty())
                    add("popover", *sub, "lies past its popover's content: " + over);
            }
        }
    }

    // A list at rest that is scrolled from its top shows its top row or heading whole: a screen
    // that opens further down opens at a row's or heading's top.
    void tablesAtRest() {
        for (const Seen& s : seen) {
            auto* scroller = dynamic_cast<platform::ScrollView*>(s.view);
            if (!scroller || !scroller->isScrollEnabled()) continue;
            if (scroller->maximumContentOffset().y <= scroller->minimumContentOffset().y + 1) continue;
            const double visibleTop = scroller->contentOffset().y + scroller->adjustedContentInset().top;
            if (scroller->contentOffset().y <= scroller->minimumContentOffset().y + kSlack) continue;  // at its top
            for (const auto& sub : scroller->subviews()) {
                if (sub->isHidden() || sub->alpha() < 0.01) continue;
                const Rect f = sub->frame();
                if (f.size.height < 8 || f.size.width < 16) continue;
                if (f.minY() < visibleTop - 1 && f.maxY() > visibleTop + 1) {
                    add("scrolled", *sub,
                        "rests " + number(visibleTop - scroller->minimumContentOffset().y - scroller->adjustedContentInset().top) +
                            " pt down from its top with this item cut " + number(visibleTop - f.minY()) + " pt at its top");
                    break;
                }
            }
        }
    }

    // --- What a frame draws -----------------------------------------------------------------------

    // The view or one around it is turned by a quarter.
    static bool turnedView(const View& v) {
        for (const View* a = &v; a; a = a->superview()) {
            const platform::AffineTransform t = a->transform();
            if (std::fabs(std::fabs(std::atan2(t.b, t.a) * 180 / M_PI) - 90) < 1) return true;
        }
        return false;
    }

    struct Shown {
        const DrawnText* text;
        const Seen* owner;
        Rect visible;
        bool partlyCovered;  // partly under a view drawn later (a popover, the keyboard)
    };
    // The texts of a frame that show, found once for both kinds of text check.
    const Frame* shownOf = nullptr;
    std::vector<Shown> shownTexts;
    const std::vector<Shown>& shownIn(const Frame& frame) {
        if (shownOf == &frame) return shownTexts;
        shownOf = &frame;
        shownTexts.clear();
        for (const DrawnText& t : frame.texts) {
            const auto found = byView.find(t.owner);
            if (found == byView.end()) continue;
            const Seen* owner = found->second;  // drawn by a view the walk left out (under a presentation)
            const Rect visible = t.ink.intersection(t.clip).intersection(owner->visible);
            if (empty(visible)) continue;
            const double covered = coveredLaterBy(opaque, *owner, visible);
            if (covered > 0.99) continue;
            shownTexts.push_back({&t, owner, visible, covered > 0.05});
        }
        return shownTexts;
    }

    void textChecks(const Frame& frame, bool contrast) {
        const std::vector<Shown>& shown = shownIn(frame);
        for (const Shown& s : shown) {
            const DrawnText& t = *s.text;
            const View& v = *s.owner->view;
            if (contrast) {
                // Pixels of a view over the text are not what the text is read against.
                if (!s.partlyCovered) contrastCheck(frame, s.visible, t, *s.owner);
                continue;
            }
            // Whole, in one piece, where it can be seen.
            if (t.truncated && !s.owner->truncationExpected)
                add("text-cut", v, quoted(t.text) + " does not fit (" + number(t.fontSize, 1) + " pt in " +
                                       rectText(s.owner->frame) + "): ends in an ellipsis or loses lines");
            // Glyphs cut off by the view's own box or by an ancestor that does not scroll (what a
            // scroll view cuts off at its edges is scrolled away, not lost).
            Rect unscrolled = s.owner->visibleUnscrolled;
            if (!isScroller(v) && (v.clipsToBounds() || dynamic_cast<const platform::Label*>(&v)))
                unscrolled = unscrolled.intersection(s.owner->frame);
            if (!t.truncated)
                if (const std::string cut = overreach(t.ink.insetBy(1, 1), unscrolled); !cut.empty())
                    add("glyphs-cut", v, quoted(t.text) + " is cut: its glyphs reach " + cut + " past " + rectText(unscrolled));
            if (t.wordBroken) add("word-broken", v, quoted(t.text) + " breaks a word across lines");
            // A label on its side because it, or the view it lies in, is turned a quarter round (the
            // letters a dial draws round itself may well stand so).
            if (std::fabs(std::fabs(t.turn) - 90) < 1 && dynamic_cast<const platform::Label*>(&v) && turnedView(v))
                add("turned", v, quoted(t.text) + " is drawn turned " + number(t.turn) + " degrees, on its side");
            if (!s.owner->fullBleed) {
                const std::string past = overreach(s.visible, bounds);
                if (!past.empty()) add("outside-window", v, quoted(t.text) + " reaches past the window: " + past);
                else if (const std::string in = unsafeOverreach(s.visible, safe, s.owner->scrollsVertically,
                                                                 s.owner->scrollsHorizontally);
                         !in.empty())
                    add("unsafe-area", v, quoted(t.text) + " lies in the unsafe area: " + in);
            }
            if (const std::string why = rawTextReason(t.text); !why.empty())
                add("raw-text", v, quoted(t.text) + " shows " + why);
        }
        if (contrast) return;
        // Texts over texts.
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Shown& a = shown[i];
                const Shown& b = shown[j];
                if (a.partlyCovered || b.partlyCovered) continue;
                const Rect both = a.visible.intersection(b.visible);
                if (empty(both) || both.size.width < 2 || both.size.height < 2) continue;
                const double smaller = std::min(a.visible.size.width * a.visible.size.height,
                                                b.visible.size.width * b.visible.size.height);
                if (both.size.width * both.size.height < std::max(4.0, 0.1 * smaller)) continue;
                // The same text drawn twice at (nearly) one place: a shadow or an outline.
                if (a.text->text == b.text->text && a.visible.insetBy(-3, -3).contains(b.visible)) continue;
                add("texts-overlap", *b.owner->view,
                    quoted(b.text->text) + " lies over " + quoted(a.text->text) + " (" + viewPath(*a.owner->view) + ") on " +
                        rectText(both),
                    viewPath(*a.owner->view) + "+" + viewPath(*b.owner->view));
            }
        // Labels laid over pictures a view makes itself.
        for (const Seen& s : seen) {
            const auto labels = s.view->placedLabels();
            for (std::size_t i = 0; i < labels.size(); ++i)
                for (std::size_t j = i + 1; j < labels.size(); ++j) {
                    const Rect both = labels[i].rect.intersection(labels[j].rect);
                    if (empty(both)) continue;
                    add("labels-overlap", *s.view,
                        quoted(labels[j].text) + " lies over " + quoted(labels[i].text) + " on " + rectText(both));
                }
        }
    }

    void contrastCheck(const Frame& frame, const Rect& visible, const DrawnText& t, const Seen& owner) {
        if (owner.disabled) return;
        const double alpha = std::clamp(t.color.alpha() * t.contextAlpha * owner.alpha, 0.0, 1.0);
        if (alpha < 0.02) return;
        const Picture& p = frame.picture;
        const int x0 = std::max(0, int(std::floor(visible.minX()))), x1 = std::min(p.width, int(std::ceil(visible.maxX())));
        const int y0 = std::max(0, int(std::floor(visible.minY()))), y1 = std::min(p.height, int(std::ceil(visible.maxY())));
        if (x1 <= x0 || y1 <= y0) return;
        const int tr = channel255(t.color.red()), tg = channel255(t.color.green()), tb = channel255(t.color.blue());
        const int a = int(std::lround(alpha * 256));
        auto ratioOn = [&](std::uint32_t v) {
            const int br = v >> 16 & 255, bg = v >> 8 & 255, bb = v & 255;
            const int fr = (tr * a + br * (256 - a)) >> 8, fg = (tg * a + bg * (256 - a)) >> 8, fb = (tb * a + bb * (256 - a)) >> 8;
            const double lf = luminance255(fr, fg, fb), lb = luminance255(br, bg, bb);
            return float((std::max(lf, lb) + 0.05) / (std::min(lf, lb) + 0.05));
        };
        // Most texts lie on a plain ground: a pixel like the one before has its ratio already.
        ratios.clear();
        std::uint32_t last = 0;
        float lastRatio = ratioOn(0);
        forEachPixelBehind(p, x0, x1, y0, y1, t, [&](std::uint32_t v) {
            if (v != last) last = v, lastRatio = ratioOn(v);
            ratios.push_back(lastRatio);
            return true;
        });
        if (ratios.empty()) return;
        // Nine in ten pixels behind the text must be far enough from it.
        const std::size_t k = ratios.size() / 10;
        std::nth_element(ratios.begin(), ratios.begin() + static_cast<std::ptrdiff_t>(k), ratios.end());
        const float ratio = ratios[k];
        const double needed = t.fontSize >= 18 ? 3.0 : 4.5;
        if (ratio + 1e-6 >= needed) return;
        // The pixel the text is judged against, for the finding.
        std::uint32_t behind = 0;
        forEachPixelBehind(p, x0, x1, y0, y1, t, [&](std::uint32_t v) {
            if (ratioOn(v) != ratio) return true;
            behind = v | 0xFF000000u;
            return false;
        });
        add("contrast", *owner.view,
            quoted(t.text) + " " + hex(t.color) + (alpha < 0.999 ? " at " + number(alpha * 100) + " %" : "") + " on " +
                hex(Color((behind >> 16 & 255) / 255.0, (behind >> 8 & 255) / 255.0, (behind & 255) / 255.0, 1)) +
                ": " + number(ratio, 2) + ":1 (" + number(t.fontSize, 1) + " pt needs " + number(needed, 1) + ":1)");
    }

    // The pixels a few hundred samples over the text's box take, within the columns x0..x1 and
    // rows y0..y1 of the picture that show of it, until `visit` answers false. A text drawn
    // upright (or a quarter round) fills its upright box; a text turned askew is sampled over
    // its own box, not over the corners of the ground its upright box takes in beside it.
    template <class Visit>
    static void forEachPixelBehind(const Picture& p, int x0, int x1, int y0, int y1, const DrawnText& t, Visit&& visit) {
        if (!t.askew()) {
            const int step = std::max(1, int(std::sqrt(double(x1 - x0) * (y1 - y0) / 300.0)));
            for (int y = y0; y < y1; y += step) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(p.data + y * p.stride);
                for (int x = x0; x < x1; x += step)
                    if (!visit(row[x])) return;
            }
            return;
        }
        const double length = std::hypot(t.along.x, t.along.y), height = std::hypot(t.down.x, t.down.y);
        const double step = std::max(1.0, std::sqrt(length * height / 300.0));
        const int across = std::max(1, int(std::ceil(length / step))), lines = std::max(1, int(std::ceil(height / step)));
        for (int j = 0; j < lines; ++j)
            for (int i = 0; i < across; ++i) {
                const double u = (i + 0.5) / across, w = (j + 0.5) / lines;
                const int x = int(std::floor(t.corner.x + u * t.along.x + w * t.down.x));
                const int y = int(std::floor(t.corner.y + u * t.along.y + w * t.down.y));
                if (x < x0 || x >= x1 || y < y0 || y >= y1) continue;
                if (!visit(reinterpret_cast<const std::uint32_t*>(p.data + y * p.stride)[x])) return;
            }
    }

    static int channel255(double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }
    // Relative luminance of an 8-bit colour, by a table of the linear value of each step.
    static double luminance255(int r, int g, int b) {
        static const std::array<double, 256> linear = [] {
            std::array<double, 256> out{};
            for (int i = 0; i < 256; ++i) {
                const double v = i / 255.0;
                out[std::size_t(i)] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            }
            return out;
        }();
        return 0.2126 * linear[std::size_t(r)] + 0.7152 * linear[std::size_t(g)] + 0.0722 * linear[std::size_t(b)];
    }

    // The status bar's clock and battery, drawn by the host in the colour the top screen asks for.
    void statusBar(const Frame& frame) {
        const double h = profile.statusBarHeight();
        if (h <= 0) return;
        const Color content = window.statusBarContentIsLight() ? Color::whiteColor() : Color::blackColor();
        const Picture& p = frame.picture;
        std::vector<double> ratios;
        Color worstBehind;
        double worst = 1e9;
        const int width = p.width;
        for (int y = 0; y < std::min<int>(p.height, int(h)); ++y)
            for (int x : {int(width * 0.05), int(width * 0.1), int(width * 0.15), int(width * 0.2), int(width * 0.25),
                          int(width * 0.83), int(width * 0.87)}) {
                const Color b = p.at(x, y);
                const double r = contrastRatio(content, b);
                ratios.push_back(r);
                if (r < worst) worst = r, worstBehind = b;
            }
        if (ratios.empty()) return;
        std::sort(ratios.begin(), ratios.end());
        const double r = ratios[ratios.size() / 10];
        if (r < 4.5) {
            Finding f;
            f.check = "status-bar";
            f.screen = state.screen;
            f.profile = state.profile;
            f.appearance = state.appearance;
            f.place = state.place;
            f.path = state.screen + ":StatusBar";
            f.detail = std::string("StatusBar: ") + (content.red() > 0.5 ? "white" : "black") + " clock and battery on " +
                       hex(worstBehind) + ": " + number(r, 2) + ":1 (needs 4.5:1)";
            out.push_back(f);
        }
    }
};

}  // namespace

std::string className(const void*, const std::type_info& type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    // Made by makeShared: "platform::makeShared<skyvela::Name, ...>(...)::Made" is a Name.
    if (const std::size_t made = name.find("makeShared<"); made != std::string::npos) {
        const std::size_t from = made + 11;
        std::size_t to = from;
        for (int depth = 0; to < name.size(); ++to) {
            if (name[to] == '<') ++depth;
            else if (name[to] == '>' && depth-- == 0) break;
            else if (name[to] == ',' && depth == 0) break;
        }
        name = name.substr(from, to - from);
    }
    // The last part of "skyvela::(anonymous namespace)::Name".
    const std::size_t cut = name.rfind("::");
    if (cut != std::string::npos) name = name.substr(cut + 2);
    return name;
}

std::string viewPath(const View& view) {
    std::vector<std::string> parts;
    const View* v = &view;
    for (; v; v = v->superview()) {
        if (auto* vc = v->viewController()) {
            parts.push_back(className(vc, typeid(*vc)) + ":");
            break;
        }
        std::string part = className(v, typeid(*v));
        if (const View* s = v->superview()) {
            int same = 0, index = 0;
            for (const auto& sibling : s->subviews()) {
                if (typeid(*sibling) != typeid(*v)) continue;
                ++same;
                if (sibling.get() == v) index = same;
            }
            if (same > 1) part += "#" + std::to_string(index);
        }
        parts.push_back(part);
    }
    if (!v) parts.push_back("Window:");
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!out.empty() && out.back() != ':') out += "/";
        out += *it;
    }
    return out;
}

std::vector<Finding> checkWindow(platform::Window& window, const platform::DeviceProfile& profile, const State& state) {
    Checker checker(window, profile, state);
    checker.treeChecks();
    auto frame = drawFrame(window, state.appearance == "dark");
    // What the sweep saw (the frame without its texts), for the people who mend what it finds.
    if (const char* folder = std::getenv("SKYVELA_SWEEP_PICTURES"); folder && *folder) {
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        cairo_surface_write_to_png(frame->surface, (std::string(folder) + "/" + state.screen + "-" + state.profile + "-" +
                                                    state.appearance + "-" + state.place + ".png").c_str());
    }
    checker.textChecks(*frame, false);
    checker.textChecks(*frame, true);
    checker.statusBar(*frame);
    return checker.out;
}

}  // namespace skyvela::sweep
