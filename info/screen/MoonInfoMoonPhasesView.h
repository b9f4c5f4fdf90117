#pragma once
// The moon page's strip of coming principal phases: a horizontally scrolling row of moon
// symbols (new, first quarter, full, last quarter; a yellow ring for a supermoon) with the
// weekday and the date under each. A tap on a symbol moves the page to that phase.
#include <memory>
#include <string>
#include <vector>

#include "info/BodyInfoManager.h"
#include "info/screen/LocationInfoQuboViews.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/ScrollView.h"

namespace skyvela {

class LocationInfoQuboBlockProtocol;

class MoonInfoMoonPhasesInternalView : public platform::View {
public:
    static constexpr double kSlotSize = 50, kSlotSpacing = 80, kSlotX = 15, kSlotY = 18;
    static std::shared_ptr<MoonInfoMoonPhasesInternalView> create() {
        return platform::makeShared<MoonInfoMoonPhasesInternalView>(platform::Rect{});
    }
    // Stores the entries with their slots and redraws.
    void setPhases(std::vector<MoonInfoMoonPhase> phases);
    const std::vector<MoonInfoMoonPhase>& phases() const { return phases_; }
    void setDelegate(std::weak_ptr<LocationInfoQuboBlockProtocol> d) { delegate_ = std::move(d); }
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    // The first entry whose slot holds the point: its MJD to the delegate.
    void tapAtPoint(platform::Point p);
    // The font size a text gets in a box: 12 points down to 8 while it is wider than the box.
    static double fittingFontSize(const std::string& text, double width);

protected:
    using platform::View::View;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    platform::Size drawTextInFrame(platform::GraphicsContext& ctx, const std::string& text, const platform::Rect& box);
    std::vector<MoonInfoMoonPhase> phases_;
    std::shared_ptr<platform::Image> moonImage_;
    platform::DateFormatter weekdayFormatter_;
    std::weak_ptr<LocationInfoQuboBlockProtocol> delegate_;
};

class MoonInfoMoonPhasesView : public LocationInfoQuboSeparatorView {
public:
    static std::shared_ptr<MoonInfoMoonPhasesView> create() {
        return platform::makeShared<MoonInfoMoonPhasesView>(platform::Rect{});
    }
    void setDelegate(std::weak_ptr<LocationInfoQuboBlockProtocol> d);
    // Hands the entries to the drawn row and lays the strip out at once.
    void updatePhases(std::vector<MoonInfoMoonPhase> phases);
    void layoutSubviews() override;
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<MoonInfoMoonPhasesInternalView>& internalView() const { return internal_; }

protected:
    using LocationInfoQuboSeparatorView::LocationInfoQuboSeparatorView;
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<MoonInfoMoonPhasesInternalView> internal_;
};

}  // namespace skyvela
