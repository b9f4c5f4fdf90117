#pragma once
// A ten-segment level gauge filled from the bottom: lit segments in the palette's blue.
#include "platform/ui/View.h"

namespace skyvela {

class EnergyBarView : public platform::View {
public:
    static std::shared_ptr<EnergyBarView> create(platform::Rect frame = {});

    float powerLevel() const { return powerLevel_; }
    void setPowerLevel(float level);

    // Segments lit for a level: 10 × level rounded, halves away from zero.
    static int litSegments(float powerLevel);
    // Segment i (0 at the bottom) of a gauge of `size`.
    static platform::Rect segmentRect(int index, platform::Size size);

    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit EnergyBarView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    float powerLevel_ = 0;
};

}  // namespace skyvela
