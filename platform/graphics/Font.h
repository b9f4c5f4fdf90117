#pragma once
// A font: the system family (DejaVu Sans, installed with the application's set-up) at a size in
// points, a weight and a slant. Sizes are absolute: a 17-point font is 17 units tall in layout,
// whatever the scale the text is drawn at. Measuring uses unhinted metrics, so a text measures
// the same at 1x, 2x and 3x.
#include <memory>
#include <string>

typedef struct _PangoFontDescription PangoFontDescription;

namespace platform {

class Font {
public:
    enum class Weight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };

    static constexpr double kSystemFontSize = 17.0;
    static const char* systemFamilyName() { return "DejaVu Sans"; }
    static const char* monospacedFamilyName() { return "DejaVu Sans Mono"; }

    Font();  // system font, 17 points
    static Font systemFont(double size, Weight weight = Weight::Regular);
    static Font boldSystemFont(double size) { return systemFont(size, Weight::Bold); }
    static Font italicSystemFont(double size);
    static Font monospacedSystemFont(double size, Weight weight = Weight::Regular);
    // A font by a face name ("HelveticaNeue-Bold", "Courier"): the system family (or the
    // monospaced one for typewriter names) with the weight and slant the name suggests.
    static Font named(const std::string& name, double size);

    const std::string& familyName() const { return d_->family; }
    double pointSize() const { return d_->size; }
    Weight weight() const { return d_->weight; }
    bool isItalic() const { return d_->italic; }
    bool isBold() const { return d_->weight >= Weight::Semibold; }
    Font withSize(double size) const;
    Font withWeight(Weight w) const;

    // Metrics in points: ascender above the baseline (positive), descender below (negative),
    // line height = ascender - descender (+ leading, 0 for the system family).
    double ascender() const;
    double descender() const;
    double lineHeight() const;

    bool operator==(const Font& o) const;

    // For the text engine: an owned description, valid as long as this font (or a copy) lives.
    PangoFontDescription* pangoDescription() const { return d_->desc.get(); }

private:
    struct Data {
        std::string family;
        double size = kSystemFontSize;
        Weight weight = Weight::Regular;
        bool italic = false;
        std::shared_ptr<PangoFontDescription> desc;
        mutable double ascent = -1, descent = 0;
    };
    Font(std::string family, double size, Weight weight, bool italic);
    void loadMetrics() const;
    std::shared_ptr<Data> d_;
};

}  // namespace platform
