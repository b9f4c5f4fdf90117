#include "ar/ARLabelLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace skyvela {

namespace {

// Two rectangles overlap by more than a hair (labels that merely touch stand side by side).
bool overlap(const platform::Rect& a, const platform::Rect& b) {
    constexpr double kTouch = 0.5;
    return a.minX() < b.maxX() - kTouch && b.minX() < a.maxX() - kTouch && a.minY() < b.maxY() - kTouch &&
           b.minY() < a.maxY() - kTouch;
}

platform::Vector4 mix(const platform::Vector4& a, const platform::Vector4& b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

}  // namespace

void ARLabelLayout::begin(const platform::Matrix4& projection, platform::Size size, platform::Rect shown) {
    projection_ = projection;
    size_ = size;
    shown_ = shown;
    covers_.clear();
    labels_.clear();
    placed_.clear();
}

void ARLabelLayout::addCover(const platform::Rect& rect) {
    if (rect.size.width > 0 && rect.size.height > 0) covers_.push_back(rect);
}

int ARLabelLayout::add(Rank rank, const platform::Matrix4& modelView, const std::array<platform::Vector4, 4>& corners,
                       std::string text, double inkWidth) {
    Label label{rank, std::move(text), {}, false, true};
    const float ink = static_cast<float>(std::clamp(std::isfinite(inkWidth) ? inkWidth : 1.0, 0.0, 1.0));
    // The text's part of the quad: from the left edge to the ink's width, the full height.
    const std::array<platform::Vector4, 4> inked{corners[0], mix(corners[0], corners[1], ink), corners[2],
                                                 mix(corners[2], corners[3], ink)};
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    bool inFront = true;
    for (const platform::Vector4& c : inked) {
        platform::Vector4 p = c;
        p.w = 1;
        const platform::Vector4 clip = projection_ * (modelView * p);
        // A corner at or behind the eye, or so far aside that it is nowhere near the picture
        // (where dividing by a depth near 0 would throw it across the whole of it): the label is
        // not on the picture.
        if (!(clip.w > 1e-4f) || !(std::fabs(clip.x) < 4 * clip.w) || !(std::fabs(clip.y) < 4 * clip.w)) {
            inFront = false;
            break;
        }
        const double x = (clip.x / clip.w + 1) / 2 * size_.width, y = (1 - clip.y / clip.w) / 2 * size_.height;
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    if (inFront && x1 > x0 && y1 > y0) {
        label.rect = {x0, y0, x1 - x0, y1 - y0};
        label.shown = overlap(label.rect, shown_);
    }
    labels_.push_back(std::move(label));
    return static_cast<int>(labels_.size() - 1);
}

void ARLabelLayout::resolve() {
    std::vector<std::size_t> order(labels_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) { return labels_[a].rank < labels_[b].rank; });
    std::vector<const platform::Rect*> taken;
    taken.reserve(covers_.size() + labels_.size());
    for (const platform::Rect& c : covers_) taken.push_back(&c);
    placed_.clear();
    for (std::size_t i : order) {
        Label& l = labels_[i];
        if (!l.shown) continue;  // not on the picture: kept, covering nothing
        l.kept = std::none_of(taken.begin(), taken.end(), [&l](const platform::Rect* r) { return overlap(l.rect, *r); });
        if (!l.kept) continue;
        taken.push_back(&l.rect);
        placed_.push_back({l.text, l.rect});
    }
}

std::size_t ARLabelLayout::droppedCount() const {
    return static_cast<std::size_t>(std::count_if(labels_.begin(), labels_.end(), [](const Label& l) { return !l.kept; }));
}

std::array<platform::Vector4, 4> ARLabelLayout::quadCorners(const std::vector<platform::VertexWithTexture>& strip,
                                                            std::size_t first) {
    std::array<platform::Vector4, 4> out{};
    for (std::size_t k = 0; k < 4 && first + k < strip.size(); ++k) {
        const auto& v = strip[first + k];
        out[k] = {v.position[0], v.position[1], v.position[2], 1};
    }
    return out;
}

// --- Strips ---------------------------------------------------------------------------------------

void ARLabelStrip::setQuads(std::vector<Quad> quads) {
    quads_ = std::move(quads);
    handles_.assign(quads_.size(), -1);
    kept_.assign(quads_.size(), true);
    modelChanged_ = true;
}

void ARLabelStrip::place(ARLabelLayout& layout, const platform::Matrix4& modelView,
                         const std::vector<platform::VertexWithTexture>& model) {
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        const Quad& q = quads_[i];
        handles_[i] = q.first + 4 <= model.size()
                          ? layout.add(q.rank, modelView, ARLabelLayout::quadCorners(model, q.first), q.text, q.inkWidth)
                          : -1;
    }
}

bool ARLabelStrip::takeStrip(const ARLabelLayout& layout, const std::vector<platform::VertexWithTexture>& model) {
    for (std::size_t i = 0; i < quads_.size(); ++i) kept_[i] = layout.isKept(handles_[i]);
    if (written_ && !modelChanged_ && kept_ == writtenKept_) return false;
    strip_.clear();
    for (std::size_t i = 0; i < quads_.size(); ++i) {
        const std::size_t f = quads_[i].first;
        if (!kept_[i] || f + 4 > model.size()) continue;
        if (!strip_.empty()) strip_.push_back(model[f]);
        for (std::size_t k = 0; k < 4; ++k) strip_.push_back(model[f + k]);
        strip_.push_back(model[f + 3]);
    }
    writtenKept_ = kept_;
    written_ = true;
    modelChanged_ = false;
    return true;
}

}  // namespace skyvela
