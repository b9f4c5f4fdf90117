#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/ui/MainClock.h"
#include "platform/ui/View.h"

namespace platform {

TimingFunction TimingFunction::forCurve(AnimationCurve c) {
    switch (c) {
        case AnimationCurve::EaseIn: return {0.42, 0, 1, 1};
        case AnimationCurve::EaseOut: return {0, 0, 0.58, 1};
        case AnimationCurve::Linear: return {0, 0, 1, 1};
        case AnimationCurve::EaseInOut: break;
    }
    return {0.42, 0, 0.58, 1};
}

double TimingFunction::evaluate(double t) const {
    t = std::clamp(t, 0.0, 1.0);
    if (x1_ == y1_ && x2_ == y2_) return t;
    auto bez = [](double a, double b, double s) {
        return 3 * (1 - s) * (1 - s) * s * a + 3 * (1 - s) * s * s * b + s * s * s;
    };
    // Solve x(s) = t for s by bisection, then return y(s).
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (bez(x1_, x2_, s) < t) lo = s; else hi = s;
    }
    return bez(y1_, y2_, s);
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::create(std::string keyPath) {
    auto a = std::make_shared<KeyframeAnimation>();
    a->keyPath = std::move(keyPath);
    return a;
}

std::shared_ptr<KeyframeAnimation> KeyframeAnimation::basic(std::string keyPath, double from, double to,
                                                            double duration) {
    auto a = create(std::move(keyPath));
    a->values = {from, to};
    a->duration = duration;
    return a;
}

double KeyframeAnimation::valueAt(double fraction) const {
    if (values.empty()) return 0;
    if (values.size() == 1) return values[0];
    double f = timing.evaluate(std::clamp(fraction, 0.0, 1.0));
    std::size_t n = values.size();
    auto timeOf = [&](std::size_t i) { return keyTimes.size() == n ? keyTimes[i] : double(i) / double(n - 1); };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        double t0 = timeOf(i), t1 = timeOf(i + 1);
        if (f <= t1 || i + 2 == n) {
            double u = t1 > t0 ? (f - t0) / (t1 - t0) : 1.0;
            u = std::clamp(u, 0.0, 1.0);
            return values[i] + (values[i + 1] - values[i]) * u;
        }
    }
    return values.back();
}

// ---- Animator

struct Animator::Recording {
    double duration, delay;
    AnimationOptions options;
    std::function<void(bool)> completion;
    int group;
    std::vector<std::weak_ptr<View>> views;
};

namespace {

struct Group {
    std::function<void(bool)> completion;
    std::vector<std::weak_ptr<View>> views;
    double end = 0;
    bool done = false;
};

std::map<int, Group>& groups() {
    static std::map<int, Group> g;
    return g;
}

int nextGroup = 1;
bool animationsEnabled = true;

void finishGroup(int id, bool finished) {
    auto it = groups().find(id);
    if (it == groups().end() || it->second.done) return;
    Group g = std::move(it->second);
    groups().erase(it);
    for (auto& w : g.views) {
        if (auto v = w.lock()) {
            auto& anims = v->propertyAnimations();
            anims.erase(std::remove_if(anims.begin(), anims.end(), [&](auto& a) { return a.group == id; }), anims.end());
            v->setNeedsDisplay();
        }
    }
    if (g.completion) g.completion(finished);
}

}  // namespace

Animator& Animator::shared() {
    static Animator a;
    return a;
}

bool Animator::isAnimating() const { return !keyframes_.empty() || !frames_.empty() || !groups().empty(); }
bool Animator::isAnimatingViews() const { return !keyframes_.empty() || !groups().empty(); }

int Animator::openRecording(double duration, double delay, const AnimationOptions& options,
                            std::function<void(bool)> completion) {
    auto r = std::make_unique<Recording>();
    r->duration = duration;
    r->delay = delay;
    r->options = options;
    r->completion = std::move(completion);
    r->group = nextGroup++;
    recordings_.push_back(std::move(r));
    return recordings_.back()->group;
}

bool Animator::isRecording() const { return !recordings_.empty() && animationsEnabled; }

Animator::Recording* Animator::currentRecording() {
    if (recordings_.empty() || !animationsEnabled) return nullptr;
    Recording* r = recordings_.back().get();
    return r->duration > 0 ? r : nullptr;
}

void Animator::closeRecording() {
    std::unique_ptr<Recording> r = std::move(recordings_.back());
    recordings_.pop_back();
    if (r->views.empty() || r->duration <= 0 || !animationsEnabled) {
        // Nothing moves: the completion still comes, on the next turn of the loop.
        if (r->completion) {
            auto c = std::move(r->completion);
            if ((r->duration <= 0 && r->delay <= 0) || !animationsEnabled) main_clock::post([c] { c(true); });
            else main_clock::after(nullptr, std::max(0.0, r->delay + r->duration), [c] { c(true); });
        }
        return;
    }
    Group g;
    g.completion = std::move(r->completion);
    g.views = std::move(r->views);
    g.end = main_clock::now() + r->delay + r->duration;
    int id = r->group;
    groups()[id] = std::move(g);
    if (r->options.repeat) return;  // runs until removed
    main_clock::after(&groups()[id], r->delay + r->duration, [id] { finishGroup(id, true); });
}

void Animator::addFrameCallback(const void* owner, std::function<bool(double)> cb) {
    frames_.push_back({owner, std::move(cb)});
    scheduleTick();
}

void Animator::removeFrameCallbacks(const void* owner) {
    for (auto& f : frames_)
        if (f.owner == owner) f.callback = nullptr;
}

void Animator::start(const std::shared_ptr<KeyframeAnimation>& anim, const void* owner) {
    anim->beginTime = main_clock::now() + anim->delay;
    anim->running = true;
    keyframes_.push_back({anim, owner});
    if (anim->delay <= 0 && anim->apply && !anim->values.empty()) anim->apply(anim->valueAt(0));
    scheduleTick();
}

void Animator::stop(const std::shared_ptr<KeyframeAnimation>& anim, bool finished) {
    auto it = std::find_if(keyframes_.begin(), keyframes_.end(), [&](auto& p) { return p.first == anim; });
    if (it == keyframes_.end()) return;
    keyframes_.erase(it);
    anim->running = false;
    if (anim->completion) anim->completion(finished);
}

void Animator::cancelAll() {
    std::vector<int> ids;
    for (auto& [id, g] : groups()) ids.push_back(id);
    for (int id : ids) {
        main_clock::cancel(&groups()[id]);
        finishGroup(id, false);
    }
    auto running = keyframes_;
    for (auto& [anim, owner] : running) stop(anim, false);
    frames_.clear();
}

void Animator::scheduleTick() {
    if (tickScheduled_) return;
    tickScheduled_ = true;
    main_clock::after(this, 1.0 / 60.0, [this] {
        tickScheduled_ = false;
        tick();
    });
}

void Animator::tick() {
    double now = main_clock::now();
    auto running = keyframes_;
    for (auto& [anim, owner] : running) {
        if (!anim->running || now < anim->beginTime) continue;
        double f = anim->duration > 0 ? (now - anim->beginTime) / anim->duration : 1.0;
        if (f >= 1.0) {
            if (anim->apply && !anim->values.empty()) anim->apply(anim->values.back());
            stop(anim, true);
        } else if (anim->apply) {
            anim->apply(anim->valueAt(f));
        }
    }
    auto frames = std::move(frames_);
    frames_.clear();
    for (auto& f : frames) {
        if (f.callback && f.callback(now)) frames_.push_back(std::move(f));
    }
    // Callbacks added during this tick were appended to frames_ already.
    if (!keyframes_.empty() || !frames_.empty()) scheduleTick();
}

// ---- View statics that drive the recording

void View::animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion) {
    animate(duration, 0, AnimationOptions{}, animations, std::move(completion));
}

void View::animate(double duration, double delay, const AnimationOptions& options,
                   const std::function<void()>& animations, std::function<void(bool)> completion) {
    Animator& a = Animator::shared();
    a.openRecording(duration, delay, options, std::move(completion));
    if (animations) animations();
    a.closeRecording();
}

void View::animateWithSpring(double duration, double delay, double damping, double velocity,
                             const AnimationOptions& options, const std::function<void()>& animations,
                             std::function<void(bool)> completion) {
    AnimationOptions o = options;
    o.curve = AnimationCurve::EaseOut;
    animate(duration, delay, o, animations, std::move(completion));
}

void View::transition(View* view, double duration, const AnimationOptions& options,
                      const std::function<void()>& animations, std::function<void(bool)> completion) {
    // The changes take effect at once; a picture of the view as it was fades out over them.
    if (view && view->window() && duration > 0 && animationsEnabled && !view->bounds().isEmpty()) {
        auto before = view->snapshotView();
        before->setFrame(view->bounds());
        before->setUserInteractionEnabled(false);
        if (animations) animations();
        view->addSubview(before);
        std::weak_ptr<View> weakBefore = before;
        animate(duration, 0, AnimationOptions{}, [&] { before->setAlpha(0); }, [weakBefore, completion](bool finished) {
            if (auto b = weakBefore.lock()) b->removeFromSuperview();
            if (completion) completion(finished);
        });
        return;
    }
    if (animations) animations();
    if (completion) main_clock::post([completion] { completion(true); });
}

void View::performWithoutAnimation(const std::function<void()>& actions) {
    bool was = animationsEnabled;
    animationsEnabled = false;
    if (actions) actions();
    animationsEnabled = was;
}

void View::setAnimationsEnabled(bool enabled) { animationsEnabled = enabled; }
bool View::areAnimationsEnabled() { return animationsEnabled; }

void View::recordAnimation(AnimatedProperty p) {
    Animator& a = Animator::shared();
    Animator::Recording* r = a.currentRecording();
    if (!r) {
        // A change outside an animation block ends a running animation of that property.
        auto& anims = propertyAnimations_;
        anims.erase(std::remove_if(anims.begin(), anims.end(), [&](auto& x) { return x.property == p; }), anims.end());
        return;
    }
    double now = main_clock::now();
    Presentation cur = presentation(now);
    PropertyAnimation pa;
    pa.property = p;
    pa.fromPoint = cur.center;
    pa.fromRect = cur.bounds;
    pa.fromValue = cur.alpha;
    pa.fromColor = cur.backgroundColor;
    pa.fromTransform = cur.transform;
    pa.begin = now + r->delay;
    pa.duration = r->duration;
    pa.curve = r->options.curve;
    pa.group = r->group;
    pa.autoreverse = r->options.autoreverse;
    pa.repeat = r->options.repeat;
    auto& anims = propertyAnimations_;
    anims.erase(std::remove_if(anims.begin(), anims.end(), [&](auto& x) { return x.property == p; }), anims.end());
    anims.push_back(pa);
    auto self = sharedAs<View>();
    bool known = false;
    for (auto& w : r->views)
        if (w.lock() == self) known = true;
    if (!known) r->views.push_back(self);
}

View::Presentation View::presentation(double now) const {
    Presentation p{center_, bounds_, alpha_, backgroundColor_, transform_};
    for (const auto& a : propertyAnimations_) {
        double t = a.duration > 0 ? (now - a.begin) / a.duration : 1.0;
        if (t < 0) t = 0;
        if (a.repeat) t = a.autoreverse ? std::fabs(std::fmod(t, 2.0) - (std::fmod(t, 2.0) > 1 ? 2 : 0)) : std::fmod(t, 1.0);
        if (t >= 1) continue;
        double k = TimingFunction::forCurve(a.curve).evaluate(t);
        auto mix = [k](double x, double y) { return x + (y - x) * k; };
        switch (a.property) {
            case AnimatedProperty::Center: p.center = {mix(a.fromPoint.x, center_.x), mix(a.fromPoint.y, center_.y)}; break;
            case AnimatedProperty::Bounds:
                p.bounds = {mix(a.fromRect.x(), bounds_.x()), mix(a.fromRect.y(), bounds_.y()),
                            mix(a.fromRect.width(), bounds_.width()), mix(a.fromRect.height(), bounds_.height())};
                break;
            case AnimatedProperty::Alpha: p.alpha = mix(a.fromValue, alpha_); break;
            case AnimatedProperty::BackgroundColor: {
                Color from = a.fromColor.value_or(backgroundColor_.value_or(Color::clearColor()).withAlpha(0));
                Color to = backgroundColor_.value_or(from.withAlpha(0));
                p.backgroundColor = from.interpolate(to, k);
                break;
            }
            case AnimatedProperty::Transform: {
                const auto& f = a.fromTransform;
                const auto& m = transform_;
                p.transform = {mix(f.a, m.a), mix(f.b, m.b), mix(f.c, m.c), mix(f.d, m.d), mix(f.tx, m.tx), mix(f.ty, m.ty)};
                break;
            }
        }
    }
    return p;
}

void View::addAnimation(const std::shared_ptr<KeyframeAnimation>& anim, const std::string& key) {
    removeAnimation(key);
    keyframeAnimations_[key] = anim;
    std::weak_ptr<View> weak = sharedAs<View>();
    auto userCompletion = anim->completion;
    const KeyframeAnimation* raw = anim.get();
    anim->completion = [weak, key, raw, userCompletion](bool finished) {
        if (auto v = weak.lock()) {
            auto it = v->keyframeAnimations_.find(key);
            if (it != v->keyframeAnimations_.end() && it->second.get() == raw) v->keyframeAnimations_.erase(it);
        }
        if (userCompletion) userCompletion(finished);
    };
    Animator::shared().start(anim, this);
}

void View::removeAnimation(const std::string& key) {
    auto it = keyframeAnimations_.find(key);
    if (it == keyframeAnimations_.end()) return;
    auto anim = it->second;
    keyframeAnimations_.erase(it);
    Animator::shared().stop(anim, false);
}

std::shared_ptr<KeyframeAnimation> View::animationForKey(const std::string& key) const {
    auto it = keyframeAnimations_.find(key);
    return it == keyframeAnimations_.end() ? nullptr : it->second;
}

void View::removeAllAnimations() {
    std::vector<int> touched;
    for (auto& a : propertyAnimations_) touched.push_back(a.group);
    propertyAnimations_.clear();
    for (int g : touched) {
        auto it = groups().find(g);
        if (it == groups().end()) continue;
        bool others = false;
        for (auto& w : it->second.views) {
            auto v = w.lock();
            if (!v || v.get() == this) continue;
            for (auto& a : v->propertyAnimations()) others = others || a.group == g;
        }
        if (!others) {
            main_clock::cancel(&it->second);
            finishGroup(g, false);
        }
    }
    auto keys = keyframeAnimations_;
    for (auto& [k, a] : keys) removeAnimation(k);
    setNeedsDisplay();
}

bool View::hasRunningAnimations() const {
    double now = main_clock::now();
    for (auto& a : propertyAnimations_)
        if (a.repeat || now < a.begin + a.duration) return true;
    return !keyframeAnimations_.empty();
}

}  // namespace platform
