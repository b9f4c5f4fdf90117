#pragma once
// Where the labels a camera view draws into its frame fall on the picture, so that none covers
// another. Before each frame the view puts forward every label it could draw, with its corners in
// the model space it is drawn in and the model-view it is drawn with, the more important first,
// and the rectangles of what lies over the picture (the date over it, a panel); a label whose
// rectangle on the picture meets one kept before it, or one of those rectangles, is left out of
// that frame. Labels the picture does not show are kept (they cover nothing).
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Matrix4.h"
#include "platform/graphics/SoftwareRenderer.h"

namespace skyvela {

class ARLabelLayout {
public:
    // How much a label counts, the most first: one that meets a label of a higher rank (or an
    // earlier one of its own rank) is left out.
    enum Rank {
        MainCardinalPoint,     // N, E, S, W with their values
        SecondaryCardinalPoint,
        SelectedRadiantName,
        RiseOrSet,             // the time of a rise or a set on a day's path
        SunHour,
        MoonHour,
        DayDate,               // the date at the first hour of a day's path
        RadiantHour,           // an hour on the selected radiant's path
        RadiantName,
        RadiantDate,           // the date at the first hour of the radiant's path
        ElevationValue,        // ±30° and ±60° on the four main meridians
        DegreeMark,            // 22.5°, 67.5°… on the horizon
        SkyGridLabel,          // the night sky's hours of right ascension and declinations
        DistanceMarker,        // a marker of the depth-of-field view
    };
    // One label on the picture: its text and its rectangle (points of the overlay view).
    struct Placed {
        std::string text;
        platform::Rect rect;
    };

    // A new frame: the projection, the overlay's size in points and the part of it the screen shows.
    void begin(const platform::Matrix4& projection, platform::Size size, platform::Rect shown);
    // A rectangle over the picture (overlay points) that no label may cover.
    void addCover(const platform::Rect& rect);
    // A label: its four corners (bottom-left, bottom-right, top-left, top-right) in model space,
    // drawn with `modelView`, of which the text takes the part from the left edge to `inkWidth`
    // of the width (0 to 1). Returns its number in this frame.
    int add(Rank rank, const platform::Matrix4& modelView, const std::array<platform::Vector4, 4>& corners,
            std::string text, double inkWidth = 1);
    // Keeps the labels by rank (and, within one, in the order they came) where they cover none kept before.
    void resolve();
    // Whether a label is drawn this frame (one not put forward, a number below 0, counts as kept).
    bool isKept(int label) const {
        return label < 0 || static_cast<std::size_t>(label) >= labels_.size() || labels_[static_cast<std::size_t>(label)].kept;
    }
    // The labels kept that the picture shows, as they stand on it.
    const std::vector<Placed>& placed() const { return placed_; }
    std::size_t size() const { return labels_.size(); }
    // The labels left out this frame.
    std::size_t droppedCount() const;

    // The corners of a label's quad in a strip of textured vertices (a quad's four corners from
    // `first` on) as model points.
    static std::array<platform::Vector4, 4> quadCorners(const std::vector<platform::VertexWithTexture>& strip, std::size_t first);

private:
    struct Label {
        Rank rank;
        std::string text;
        platform::Rect rect;
        bool shown = false, kept = true;
    };
    platform::Matrix4 projection_;
    platform::Size size_;
    platform::Rect shown_;
    std::vector<platform::Rect> covers_;
    std::vector<Label> labels_;
    std::vector<Placed> placed_;
};

// A strip of label quads (each a quad of four corners, joined by repeated vertices) drawn with
// the labels the layout keeps: the quads that are kept, joined the same way, are what goes to the
// vertex buffer, written again only when the model or the kept labels changed.
class ARLabelStrip {
public:
    struct Quad {
        std::size_t first = 0;  // its bottom-left corner in the model strip
        std::string text;
        double inkWidth = 1;
        ARLabelLayout::Rank rank = ARLabelLayout::SunHour;
    };
    // The model strip changed (the quads as they stand in it).
    void setQuads(std::vector<Quad> quads);
    const std::vector<Quad>& quads() const { return quads_; }
    // Puts the quads forward to the layout for this frame.
    void place(ARLabelLayout& layout, const platform::Matrix4& modelView,
               const std::vector<platform::VertexWithTexture>& model);
    // After the layout resolved: the strip of the quads kept; true when it differs from the one
    // last taken (and must be written to the buffer).
    bool takeStrip(const ARLabelLayout& layout, const std::vector<platform::VertexWithTexture>& model);
    const std::vector<platform::VertexWithTexture>& strip() const { return strip_; }
    // The buffer holds something else now (it was rebuilt): the next strip is written whatever it is.
    void invalidate() { written_ = false; }

private:
    std::vector<Quad> quads_;
    std::vector<int> handles_;
    std::vector<bool> kept_, writtenKept_;
    std::vector<platform::VertexWithTexture> strip_;
    bool written_ = false, modelChanged_ = true;
};

}  // namespace skyvela
