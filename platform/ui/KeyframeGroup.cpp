#include "platform/ui/KeyframeGroup.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"

namespace platform {

namespace {
bool within(double time, double begin, double duration, bool last) {
    return time >= begin && (time < begin + duration || (last && time <= begin + duration));
}
}  // namespace

std::shared_ptr<Image> KeyframeGroup::imageAt(double time) const {
    const bool atEnd = time >= duration;
    for (auto it = images.rbegin(); it != images.rend(); ++it) {
        if (it->images.empty() || !within(time, it->begin, it->duration, atEnd)) continue;
        const double n = static_cast<double>(it->images.size());
        const double f = it->duration > 0 ? (time - it->begin) / it->duration : 1;
        const auto index = static_cast<std::size_t>(std::clamp(std::floor(f * n), 0.0, n - 1));
        return it->images[index];
    }
    return nullptr;
}

std::optional<Point> KeyframeGroup::offsetAt(double time) const {
    const bool atEnd = time >= duration;
    for (auto it = offsets.rbegin(); it != offsets.rend(); ++it) {
        if (!within(time, it->begin, it->duration, atEnd)) continue;
        const double f = it->duration > 0 ? std::clamp((time - it->begin) / it->duration, 0.0, 1.0) : 1;
        return Point{it->by.x * f, it->by.y * f};
    }
    return std::nullopt;
}

void addKeyframeGroup(ImageView& view, const KeyframeGroup& group, const std::string& key,
                      std::function<void(bool)> completion) {
    view.removeAnimation(key);
    // The view's own values, shown outside the parts' spans and given back at the end.
    const std::shared_ptr<Image> ownImage = view.image();
    const AffineTransform ownTransform = view.transform();
    std::weak_ptr<ImageView> weak = view.sharedAs<ImageView>();
    auto show = [weak, group, ownImage, ownTransform](double time) {
        auto v = weak.lock();
        if (!v) return;
        auto image = group.imageAt(time);
        v->setImage(image ? image : ownImage);
        auto offset = group.offsetAt(time);
        v->setTransform(offset ? ownTransform.concat(AffineTransform::translation(offset->x, offset->y))
                               : ownTransform);
    };
    auto anim = KeyframeAnimation::create(key);
    anim->values = {0, 1};
    anim->duration = group.duration;
    anim->apply = [show, d = group.duration](double f) { show(f * d); };
    anim->completion = [weak, show, group, ownImage, ownTransform, completion](bool finished) {
        if (finished && group.holdsEnd) {
            show(group.duration);
        } else if (auto v = weak.lock()) {
            v->setImage(ownImage);
            v->setTransform(ownTransform);
        }
        if (completion) completion(finished);
    };
    view.addAnimation(anim, key);
}

}  // namespace platform
