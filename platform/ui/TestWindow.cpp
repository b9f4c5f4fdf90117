#include "platform/ui/TestWindow.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

namespace platform {

TestWindow::TestWindow(const DeviceProfile& profile) : profile_(profile) {
    Screen::main().setProfile(profile);
    Size s = profile.size();
    window_ = Window::create({0, 0, s.width, s.height});
    window_->setWindowSafeAreaInsets(profile.safeAreaInsets());
    window_->setKeyboardHeight(profile.keyboardHeight());
    window_->makeKeyAndVisible();
}

TestWindow::~TestWindow() {
    Animator::shared().cancelAll();
    window_->cancelAllTouches();
    window_->setFirstResponderInternal(nullptr);
    auto root = window_->rootViewController();
    if (root && root->presentedViewController()) root->dismissViewController(false);
    window_->setRootViewController(nullptr);
    auto subs = window_->subviews();
    for (auto& s : subs) s->removeFromSuperview();
    main_clock::runUntilIdle();
    // Taking the screen down can start animations of its own (a keyboard or a search bar going
    // away): they belong to this window, not to the next one's settling.
    Animator::shared().cancelAll();
    Application::shared().removeWindowInternal(window_.get());
}

void TestWindow::show(const std::shared_ptr<View>& view) {
    window_->addSubview(view);
    runUntilIdle();
}

void TestWindow::show(const std::shared_ptr<ViewController>& controller) {
    window_->setRootViewController(controller);
    runUntilIdle();
}

void TestWindow::rotate(bool landscape) {
    profile_ = profile_.rotated(landscape);
    Screen::main().setProfile(profile_);
    window_->setKeyboardHeight(profile_.keyboardHeight());
    window_->transitionToSize(profile_.size(), profile_.safeAreaInsets());
    runUntilIdle();
}

void TestWindow::runUntilIdle() {
    main_clock::runUntilIdle();
    window_->displayPass();
    main_clock::runUntilIdle();
}

void TestWindow::runFor(double seconds) {
    main_clock::runFor(seconds);
    window_->displayPass();
    main_clock::runUntilIdle();
}

void TestWindow::settle(double limit) {
    runUntilIdle();
    for (double t = 0; t < limit && Animator::shared().isAnimating(); t += 0.05) runFor(0.05);
}

void TestWindow::touchDown(Point p, int id) {
    window_->sendTouch(id, TouchPhase::Began, p);
    runUntilIdle();
}

void TestWindow::touchMove(Point p, int id) {
    window_->sendTouch(id, TouchPhase::Moved, p);
    runUntilIdle();
}

void TestWindow::touchUp(Point p, int id) {
    window_->sendTouch(id, TouchPhase::Ended, p);
    runUntilIdle();
}

void TestWindow::tap(Point p, int taps) {
    for (int i = 0; i < taps; ++i) {
        window_->sendTouch(0, TouchPhase::Began, p);
        main_clock::runFor(0.05);
        window_->sendTouch(0, TouchPhase::Ended, p);
        if (i + 1 < taps) main_clock::runFor(0.1);
    }
    runUntilIdle();
}

void TestWindow::tap(const View& view, int taps) {
    Rect r = view.convertRect(view.bounds(), nullptr);
    tap(r.center(), taps);
}

std::optional<Rect> TestWindow::rectOfText(const std::string& text) {
    View* v = findViewWithText(text);
    if (!v) return std::nullopt;
    auto r = v->rectForText(text);
    if (!r) return std::nullopt;
    return v->convertRect(*r, nullptr);
}

bool TestWindow::tapText(const std::string& text) {
    View* v = findViewWithText(text);
    if (!v || !isVisible(*v)) return false;
    tap(rectOfText(text)->center());
    return true;
}

void TestWindow::pan(Point from, Point to, double duration, int steps) {
    steps = std::max(1, steps);
    window_->sendTouch(0, TouchPhase::Began, from);
    double dt = duration / steps;
    for (int i = 1; i <= steps; ++i) {
        main_clock::runFor(dt);
        double k = double(i) / steps;
        window_->sendTouch(0, TouchPhase::Moved, from + (to - from) * k);
    }
    window_->sendTouch(0, TouchPhase::Ended, to);
    runUntilIdle();
}

void TestWindow::longPress(Point p, double duration) {
    window_->sendTouch(0, TouchPhase::Began, p);
    runFor(duration);
    window_->sendTouch(0, TouchPhase::Ended, p);
    runUntilIdle();
}

void TestWindow::pinch(Point c, double d0, double d1, int steps, double duration) {
    auto at = [&](double d, int finger) { return Point{c.x + (finger ? d / 2 : -d / 2), c.y}; };
    window_->sendTouches({{1, TouchPhase::Began, at(d0, 0)}, {2, TouchPhase::Began, at(d0, 1)}});
    for (int i = 1; i <= steps; ++i) {
        main_clock::runFor(duration / steps);
        double d = d0 + (d1 - d0) * i / steps;
        window_->sendTouches({{1, TouchPhase::Moved, at(d, 0)}, {2, TouchPhase::Moved, at(d, 1)}});
    }
    window_->sendTouches({{1, TouchPhase::Ended, at(d1, 0)}, {2, TouchPhase::Ended, at(d1, 1)}});
    runUntilIdle();
}

void TestWindow::typeText(const std::string& text) {
    // One character (UTF-8 sequence) at a time, as keys are pressed.
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        window_->insertText(text.substr(i, len));
        i += len;
    }
    runUntilIdle();
}

void TestWindow::deleteBackward(int count) {
    for (int i = 0; i < count; ++i) window_->deleteBackward();
    runUntilIdle();
}

void TestWindow::shake() {
    window_->sendShake();
    runUntilIdle();
}

void TestWindow::pressReturn() {
    window_->insertText("\n");
    runUntilIdle();
}

std::vector<View*> TestWindow::findViews(const std::function<bool(View&)>& match) {
    std::vector<View*> out;
    std::function<void(View*)> walk = [&](View* v) {
        if (match(*v)) out.push_back(v);
        for (auto& s : v->subviews()) walk(s.get());
    };
    walk(window_.get());
    return out;
}

std::vector<View*> TestWindow::findViewsWithText(const std::string& text) {
    auto found = findViews([&](View& v) { return v.rectForText(text).has_value(); });
    std::stable_sort(found.begin(), found.end(), [&](View* a, View* b) { return isVisible(*a) && !isVisible(*b); });
    // Later (front-most) views first among the visible ones.
    std::stable_partition(found.begin(), found.end(), [&](View* v) { return isVisible(*v); });
    std::vector<View*> visible, hidden;
    for (View* v : found) (isVisible(*v) ? visible : hidden).push_back(v);
    std::reverse(visible.begin(), visible.end());
    visible.insert(visible.end(), hidden.begin(), hidden.end());
    return visible;
}

View* TestWindow::findViewWithIdentifier(const std::string& id) {
    auto v = findViews([&](View& x) { return x.accessibilityIdentifier() == id; });
    return v.empty() ? nullptr : v.front();
}

View* TestWindow::findViewWithText(const std::string& text) {
    auto v = findViewsWithText(text);
    return v.empty() ? nullptr : v.front();
}

bool TestWindow::isVisible(const View& view) {
    for (const View* v = &view; v; v = v->superview())
        if (v->isHidden() || v->alpha() < 0.01) return false;
    if (view.window() != window_.get()) return false;
    Rect r = view.convertRect(view.bounds(), nullptr);
    return r.intersects(window_->bounds()) && !r.intersection(window_->bounds()).isEmpty();
}

std::shared_ptr<ViewController> TestWindow::topViewController() {
    auto& stack = window_->presentedStack();
    std::shared_ptr<ViewController> top = stack.empty() ? window_->rootViewController() : stack.back();
    while (auto nav = std::dynamic_pointer_cast<NavigationController>(top)) {
        auto t = nav->topViewController();
        if (!t) break;
        top = t;
    }
    return top;
}

Color TestWindow::colorAt(Point p) {
    runUntilIdle();
    auto img = Renderer::renderToImage(*window_, 1);
    return img->colorAt(p);
}

std::shared_ptr<Image> TestWindow::snapshot(double scale) {
    runUntilIdle();
    return Renderer::renderToImage(*window_, scale);
}

bool TestWindow::renderToPng(const std::string& path) {
    runUntilIdle();
    return platform::renderToPng(*window_, path);
}

}  // namespace platform
