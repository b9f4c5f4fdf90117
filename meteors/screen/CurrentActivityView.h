#pragma once
// A framed box of two lines: the meteor rate expected now, and tonight's best moment with its
// rate (or that there is no activity tonight). The part before a ":" is written in yellow.
#include <memory>
#include <optional>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/NumberFormatter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Label.h"

namespace skyvela {

class CurrentActivityView : public platform::View {
public:
    static std::shared_ptr<CurrentActivityView> create(platform::Rect frame = {}) {
        return platform::makeShared<CurrentActivityView>(frame);
    }
    double currentRate() const { return currentRate_; }
    void setCurrentRate(double rate);
    void updatePeakWithDate(std::optional<platform::Date> date, double rate);
    platform::Label* currentRateLabel() const { return currentRateLabel_.get(); }
    platform::Label* peakRateLabel() const { return peakRateLabel_.get(); }
    // The whole text white; when it holds ":" after its first character, the part before the
    // first ":" in yellow.
    static platform::AttributedString highlightedText(const std::string& text);
    void layoutSubviews() override;

    static constexpr double margin = 16;

protected:
    explicit CurrentActivityView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::string rateText(double rate);
    double currentRate_ = 0.0;
    std::optional<platform::Date> peakDate_;
    double peakRate_ = 0.0;
    std::shared_ptr<platform::Label> currentRateLabel_, peakRateLabel_;
    platform::NumberFormatter numberFormatter_;
};

}  // namespace skyvela
