#pragma once
// What the three Today panels share: the layout constants, the system's major version, the layout
// variants and label factories of TodayUtils, the writers that hand a place and a moment to the
// planner through the shared settings, the tappable block TodayViewContainer and the delegate
// through which every panel view reports taps and finished layouts. Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Date.h"
#include "platform/foundation/TimeZone.h"
#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace skyvela {

inline constexpr double kWidgetRightMargin = 11.0;
inline constexpr double kWidgetIconWidth = 20.0;
inline constexpr double kWidgetSmallIconWidth = 12.0;

// Planner hand-off keys of the shared settings.
inline constexpr const char* kUserDefaultsPlannerMapLng = "planner_mapLng";
inline constexpr const char* kUserDefaultsPlannerDate = "planner_date";
inline constexpr const char* kUserDefaultsPlannerInfoWindowPage = "planner_infoWindowPage";

// The major version of the running system, taken once from its version text (this desktop
// answers "14.0"); tests give another text (which resets the cached value).
unsigned DeviceSystemMajorVersion();
void setDeviceSystemVersionForTesting(std::optional<std::string> versionText);
// The number before the first "." of a version text ("9.3.5" → 9); 0 when there is none.
unsigned majorVersionFromVersionText(const std::string& text);

// Type codes of todayViewDidTapOnView.
enum : long { kTodayTapSun = 0, kTodayTapMoon = 1, kTodayTapNight = 2, kTodayTapPlan = 3 };

class TodayViewDelegate {
public:
    virtual ~TodayViewDelegate() = default;
    virtual void todayViewDidTapOnView(platform::View& view, long type, long index) = 0;
    // The view finished a layout pass; its contentHeight is current.
    virtual void todayViewDidLayout() {}
};

struct TodayUtils {
    // Wider than 600 points on versions below 10.
    static bool shouldLayoutWithTwoColumns(const platform::Rect& frame);
    // The x of body icons, from the version, the idiom and the main screen.
    static double iconLeftMargin();
    // Bold (title) or regular (text) system font of 15 points, the version's label colour,
    // shrinking to 2/3 to fit the width.
    static std::shared_ptr<platform::Label> titleLabel();
    static std::shared_ptr<platform::Label> textLabel();
    static platform::Color textColor();
    // Writers of the planner's opening place, moment and zone, page and Milky Way layer; each
    // synchronises the settings.
    // The zone is the place's (none: this application's default zone).
    static void setDefaultPlannerPosition(platform::LocationCoordinate2D coordinate, platform::Date date,
                                          const std::optional<platform::TimeZone>& zone);
    static void setCurrentPlannerPanelIndex(unsigned long page);
    static void setPlannerMilkyWayVisible(bool visible);
};

// A block that highlights while touched and sends its action, with itself, on the next turn of
// the main loop after a completed touch (never for a cancelled one, never when the target went).
class TodayViewContainer : public platform::View {
public:
    using Action = std::function<void(TodayViewContainer&)>;
    static std::shared_ptr<TodayViewContainer> create() { return makeShared<TodayViewContainer>(platform::Rect{}); }

    void setTarget(std::weak_ptr<void> target, Action action) {
        target_ = std::move(target);
        action_ = std::move(action);
    }
    const platform::EdgeInsets& marginInsets() const { return marginInsets_; }
    void setMarginInsets(const platform::EdgeInsets& insets);
    const std::shared_ptr<platform::View>& separatorLine() const { return separatorLine_; }
    void setSeparatorLine(std::shared_ptr<platform::View> line);
    const std::shared_ptr<platform::View>& backgroundView() const { return backgroundView_; }

    void layoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    explicit TodayViewContainer(platform::Rect frame);
    void setUp() override;

private:
    std::shared_ptr<platform::View> backgroundView_, separatorLine_;
    std::weak_ptr<void> target_;
    Action action_;
    platform::EdgeInsets marginInsets_{0, 0, 0, 0};
};

}  // namespace skyvela
