#include "shell/TouchesOverlay.h"

#include <algorithm>
#include <vector>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/Application.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Window.h"

namespace skyvela {
namespace {

// The discs, drawn above the window's other views.
class SpotsView : public platform::View {
public:
    static std::shared_ptr<SpotsView> create(platform::Rect frame) { return platform::makeShared<SpotsView>(frame); }
    std::map<int, platform::Point> spots;
    void draw(platform::GraphicsContext& ctx, const platform::Rect&) override {
        const double r = TouchesOverlay::kSpotDiameter / 2;
        for (const auto& [id, p] : spots) {
            ctx.setFillColor(platform::Color::white(0.85, 0.45));
            ctx.fillEllipse({p.x - r, p.y - r, 2 * r, 2 * r});
            ctx.setStrokeColor(platform::Color::white(0.2, 0.5));
            ctx.setLineWidth(1);
            ctx.strokeEllipse({p.x - r, p.y - r, 2 * r, 2 * r});
        }
    }

protected:
    explicit SpotsView(platform::Rect frame) : View(frame) {}
    void setUp() override {
        View::setUp();
        setUserInteractionEnabled(false);
        setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    }
};

// Follows the touches of its window and never recognises a gesture.
class SpotsRecognizer : public platform::GestureRecognizer, public platform::GestureRecognizerDelegate {
public:
    static std::shared_ptr<SpotsRecognizer> create(std::shared_ptr<SpotsView> spots) {
        auto r = std::shared_ptr<SpotsRecognizer>(new SpotsRecognizer());
        r->spots_ = std::move(spots);
        r->setCancelsTouchesInView(false);
        return r;
    }
    std::shared_ptr<SpotsView> spotsView() const { return spots_; }

    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override {
        GestureRecognizer::touchesBegan(touches, event);
        update(touches, false);
    }
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override {
        GestureRecognizer::touchesMoved(touches, event);
        update(touches, false);
    }
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override {
        GestureRecognizer::touchesEnded(touches, event);
        update(touches, true);
    }
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override {
        GestureRecognizer::touchesCancelled(touches, event);
        update(touches, true);
    }
    void reset() override {
        GestureRecognizer::reset();
        spots_->spots.clear();
        spots_->setNeedsDisplay();
    }
    bool canPrevent(const platform::GestureRecognizer&) const override { return false; }
    bool gestureRecognizerShouldRecognizeSimultaneously(platform::GestureRecognizer&, platform::GestureRecognizer&) override {
        return true;
    }

private:
    SpotsRecognizer() = default;
    void update(const platform::TouchSet& touches, bool lifted) {
        for (const auto& t : touches) {
            if (lifted)
                spots_->spots.erase(t->id_);
            else
                spots_->spots[t->id_] = t->locationInView(spots_.get());
        }
        if (auto* parent = spots_->superview()) parent->bringSubviewToFront(spots_.get());
        spots_->setNeedsDisplay();
        // With no finger left the recognizer ends its sequence (it never recognised anything).
        if (spots_->spots.empty()) fail();
    }
    std::shared_ptr<SpotsView> spots_;
};

struct Attached {
    platform::Window* window;
    std::shared_ptr<SpotsRecognizer> recognizer;
};

std::vector<Attached>& attached() {
    static std::vector<Attached> list;
    return list;
}
bool running = false;

}  // namespace

void TouchesOverlay::start() {
    running = true;
    for (platform::Window* w : platform::Application::shared().windows()) {
        auto& list = attached();
        if (std::any_of(list.begin(), list.end(), [w](const Attached& a) { return a.window == w; })) continue;
        auto spots = SpotsView::create(w->bounds());
        w->addSubview(spots);
        auto recognizer = SpotsRecognizer::create(spots);
        recognizer->setDelegate(recognizer);
        w->addGestureRecognizer(recognizer);
        list.push_back({w, recognizer});
    }
}

void TouchesOverlay::stop() {
    running = false;
    auto& list = attached();
    const auto& windows = platform::Application::shared().windows();
    for (auto& a : list) {
        if (std::find(windows.begin(), windows.end(), a.window) == windows.end()) continue;  // window gone
        a.window->removeGestureRecognizer(a.recognizer.get());
        a.recognizer->spotsView()->removeFromSuperview();
    }
    list.clear();
}

bool TouchesOverlay::isRunning() { return running; }

std::map<int, platform::Point> TouchesOverlay::spotsInWindow(const platform::View& window) {
    for (const auto& a : attached())
        if (a.window == &window) return a.recognizer->spotsView()->spots;
    return {};
}

}  // namespace skyvela
