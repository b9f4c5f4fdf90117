#pragma once
// Key frames of an image view's picture and of its position offset, run together as one group
// under one completion: each part shows only within its own span of the group (outside it the
// view's own picture and transform show), and a group that holds its end keeps the last picture
// and offset once it has run. Removing the group (View::removeAnimation with its key) ends it
// unfinished and gives the view back its own picture and transform.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace platform {

class ImageView;

struct ImageKeyframes {
    std::vector<std::shared_ptr<Image>> images;  // evenly spaced over the span
    double begin = 0;
    double duration = 0;
};

struct OffsetKeyframes {
    Point by;  // from no offset to this one over the span
    double begin = 0;
    double duration = 0;
};

struct KeyframeGroup {
    std::vector<ImageKeyframes> images;
    std::vector<OffsetKeyframes> offsets;
    double duration = 0;
    bool holdsEnd = false;

    // The picture and offset the group shows at `time` seconds; none: the view's own.
    std::shared_ptr<Image> imageAt(double time) const;
    std::optional<Point> offsetAt(double time) const;
};

// Runs the group on the view under `key` (replacing what runs under it); `completion` gets
// whether the group ran to its end.
void addKeyframeGroup(ImageView& view, const KeyframeGroup& group, const std::string& key,
                      std::function<void(bool finished)> completion = {});

}  // namespace platform
