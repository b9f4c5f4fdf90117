#pragma once
// The planner's strip of numeric information: eleven 64-point pages (shadows, black pin, sun and
// moon position, rise and set, twilights, magic hours, Milky Way visibility and position, eclipse
// information and times, meteor shower) in one scroll view, paged side by side in portrait and
// stacked in landscape. The panel only displays: it reads the planner manager and reports every
// user action to its delegate, which changes the model and calls the refresh operations.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NumberFormatter.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "planner/screen/panel/InfoPanelButton.h"
#include "planner/screen/panel/UIEclipseViewer.h"
#include "planner/screen/panel/UIMilkyWayIconView.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/UIMoonPhaseImageView.h"

namespace skyvela {

class PlannerManager;
class PlannerInfoPanel;

// Every method is optional (the defaults do nothing).
class PlannerInfoPanelDelegate {
public:
    virtual ~PlannerInfoPanelDelegate() = default;
    virtual void plannerInfoPanelDidTapOnChangeObjectHeight(PlannerInfoPanel&, KTTextFieldWithUnits&) {}
    virtual void plannerInfoPanelDidTapShadowButton(PlannerInfoPanel&, InfoPanelButton&) {}
    virtual void plannerInfoPanelDidTapObstacleButton(PlannerInfoPanel&, InfoPanelButton&) {}
    virtual void plannerInfoPanelDidTapTwilightsButton(PlannerInfoPanel&, InfoPanelButton&) {}
    virtual void plannerInfoPanelDidTapSunMoonButton(PlannerInfoPanel&, InfoPanelButton&) {}
    virtual void plannerInfoPanelDidTapMilkyWayButton(PlannerInfoPanel&, InfoPanelButton&) {}
    virtual void plannerInfoPanelDidTapMoonImage(PlannerInfoPanel&, std::int32_t tapCount) {}
    virtual void plannerInfoPanelDidTapMilkyWayImage(PlannerInfoPanel&, std::int32_t tapCount) {}
    virtual void plannerInfoPanelDidScroll(PlannerInfoPanel&, platform::ScrollView&) {}
    virtual void plannerInfoPanelWillBeginDragging(PlannerInfoPanel&, platform::ScrollView&) {}
    virtual void plannerInfoPanelDidEndDecelerating(PlannerInfoPanel&, platform::ScrollView&) {}
    virtual void plannerInfoPanelDidTapEclipseButton(PlannerInfoPanel&, InfoPanelButton&) {}
    virtual void plannerInfoPanelDidTapMeteorShowerButton(PlannerInfoPanel&, InfoPanelButton&) {}
    virtual void plannerInfoPanelEclipseDrawingClicked(PlannerInfoPanel&) {}
    // A long press on a time: the instant (MJD) and whether its seconds matter.
    virtual void plannerInfoPanelDidTapOnMjd(PlannerInfoPanel&, double mjd, bool useSeconds) {}
};

// The view behind the pages that draws the thin lines between them.
class PlannerInfoScrollBackground : public platform::View {
public:
    static std::shared_ptr<PlannerInfoScrollBackground> create(platform::Rect frame = {});
    bool drawLines() const { return drawLines_; }
    void setDrawLines(bool v) { drawLines_ = v; }
    long numLines() const { return numLines_; }
    void setNumLines(long v) { numLines_ = v; }
    // The separators for the current bounds: vertical lines at their x in portrait, horizontal
    // lines at their y in landscape (empty when drawLines is off).
    struct Lines {
        bool vertical = true;
        std::vector<double> positions;
    };
    Lines lines() const;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit PlannerInfoScrollBackground(platform::Rect frame) : platform::View(frame) {}

private:
    bool drawLines_ = false;
    long numLines_ = 0;
};

class PlannerInfoPanel : public platform::View,
                         public platform::ScrollViewDelegate,
                         public UIMoonPhaseImageViewDelegate,
                         public UIMilkyWayIconViewDelegate {
public:
    static constexpr int kPageCount = 11;
    static std::shared_ptr<PlannerInfoPanel> create(platform::Rect frame = {});

    std::shared_ptr<PlannerInfoPanelDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PlannerInfoPanelDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<PlannerManager> plannerManager() const { return plannerManager_.lock(); }
    void setPlannerManager(std::weak_ptr<PlannerManager> m) { plannerManager_ = std::move(m); }

    // ---- Geometry -------------------------------------------------------------------------------
    int pageCount() const;
    double panelHeight() const;
    double panelWidth() const;
    platform::Rect rectForPanelAtIndex(int index) const;
    void layoutPanelButton(platform::View& button) const;
    // Places a view by the stretch rule: everything right of `offset` stretches with the page.
    void modifyViewByProportion(platform::View& view, double offset, double x, double width) const;
    void scrollToPage(int page, bool animated);

    // ---- Refreshes and button states ----------------------------------------------------------
    void refreshShadows();
    void updateGeodeticData();
    void updateTerrainApparentAltitudeData();
    void refreshSunMoonPosition();
    void refreshRiseSetTwilightsAndMagicHoursData();
    void refreshGalacticCenterVisibilityTimes();
    void refreshMilkyWayPosition();
    void refreshEclipseInfoAndTimes();
    // Feeds the eclipse drawing with the current positions and the eclipse record.
    void refreshEclipseViewer();
    void updateEclipseLabelState(bool loaded);
    void resetEclipseView() { eclipseViewer_->resetView(); }
    std::string getEclipseTitle() const;
    // " (Totality: 2m 14s)" of a difference in days, truncated at every step.
    static std::string totalityTextForMjdDiff(double days);
    // The time of an instant with its first blank turned into a line break (12-hour times).
    static std::string mjdtoStringWithLineBreak(double mjd, bool withSeconds);
    void refreshMeteorShowerInfo();
    void setToggleShadowButtonEnabled(bool enabled) { toggleShadowButton_->setButtonEnabled(enabled); }
    void setToggleObstacleButtonEnabled(bool enabled) { toggleObstacleButton_->setButtonEnabled(enabled); }
    void setToggleSunMoonButtonState(bool showSun, bool showMoon);
    void setToggleTwilightButtonEnabled(bool enabled) { toggleTwilightButton_->setButtonEnabled(enabled); }
    void setToggleMilkyWayButtonState(bool showMilkyWay) { toggleMilkyWayButton_->setButtonEnabled(showMilkyWay); }
    void setToggleEclipseButtonEnabled(bool enabled);
    void setToggleMeteorShowerButtonEnabled(bool enabled);

    // The height of a body over the black pin: metres with one decimal (kilometres above 1000 m),
    // or whole feet (miles with two decimals from 5280 ft); "--" for a missing altitude.
    static std::string heightAboveBlackPinText(float metres, bool imperial, platform::NumberFormatter& formatter);
    // The galactic centre's elevation at a window end, or "rise"/"set" when it is on the horizon.
    static std::string galacticCenterElevationText(double elevation, bool start);

    // ---- Long presses -----------------------------------------------------------------------------
    const std::map<long, double>& labelMjds() const { return labelMjds_; }
    void didLongPressLabel(platform::LongPressGestureRecognizer& recognizer);
    // The label carrying a long-pressable instant under `tag`, if any.
    std::shared_ptr<platform::Label> labelWithTag(long tag) const;

    // ---- Parts, for the planner screen and tests ------------------------------------------------
    const std::shared_ptr<platform::ScrollView>& panelScrollView() const { return panelScrollView_; }
    const std::shared_ptr<PlannerInfoScrollBackground>& scrollBackground() const { return scrollBackground_; }
    const std::shared_ptr<platform::View>& page(int index) const { return pages_[index]; }
    platform::NumberFormatter& numberFormatter() { return numberFormatter_; }
    const std::shared_ptr<KTTextFieldWithUnits>& shadowObjectHeightTextField() const { return shadowObjectHeightTextField_; }
    const std::shared_ptr<UIMoonPhaseImageView>& moonPhaseImage() const { return moonPhaseImage_; }
    const std::shared_ptr<UIMilkyWayIconView>& milkyWayIconView() const { return milkyWayIconView_; }
    const std::shared_ptr<InfoPanelButton>& toggleSunMoonButton() const { return toggleSunMoonButton_; }
    const std::shared_ptr<InfoPanelButton>& toggleShadowButton() const { return toggleShadowButton_; }
    const std::shared_ptr<InfoPanelButton>& toggleEclipseButton() const { return toggleEclipseButton_; }
    const std::shared_ptr<UIEclipseViewer>& eclipseViewer() const { return eclipseViewer_; }
    // The eclipse times page's slots in order P1, C1, C2, maximum, C3, C4, P4.
    static constexpr int kEclipseSlots = 7;
    const std::shared_ptr<platform::Label>& eclipseLabel(int slot) const { return eclipseLabels_[slot]; }
    const std::shared_ptr<platform::ImageView>& eclipseImage(int slot) const { return eclipseImages_[slot]; }
    // Every label of the panel by its field name ("sunShadowRatioLabel", ...).
    std::shared_ptr<platform::Label> label(const std::string& name) const;
    std::shared_ptr<platform::ImageView> arrow(const std::string& name) const;

    void layoutSubviews() override;

    // Scroll view, moon image and Milky Way icon reports.
    void scrollViewDidScroll(platform::ScrollView& sv) override;
    void scrollViewWillBeginDragging(platform::ScrollView& sv) override;
    void scrollViewDidEndDecelerating(platform::ScrollView& sv) override;
    void uiMoonPhaseImageViewDidTap(UIMoonPhaseImageView& view, std::int32_t tapCount) override;
    void milkyWayIconViewDidTap(UIMilkyWayIconView& view, std::int32_t tapCount) override;

protected:
    explicit PlannerInfoPanel(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<platform::Label> makeLabel(platform::View& page, const std::string& name, const platform::Font& font,
                                               double minimumSize, double y, double x, double width,
                                               const std::string& text = "", double height = 21);
    std::shared_ptr<platform::ImageView> makeArrow(platform::View& page, const std::string& name, const std::string& image,
                                                   double y, double x);
    std::shared_ptr<InfoPanelButton> buttonWithImageName(const std::string& name,
                                                         void (PlannerInfoPanel::*action)(InfoPanelButton&));
    void addRecognizer(platform::Label& label, long tag);
    void layoutPage(int index, double origin);
    void checkLabelSize(const std::string& start, const std::string& end);
    void setLabelMjd(long tag, double mjd) { labelMjds_[tag] = mjd; }
    void removeLabelMjd(long tag) { labelMjds_.erase(tag); }
    bool isImperial() const;
    double contentOrigin() const;

    void buildShadowPage();
    void buildGeodesicPage();
    void buildSunMoonPositionPage();
    void buildRiseSetPage();
    void buildTwilightsPage();
    void buildMagicHoursPage();
    void buildMilkyWayVisibilityPage();
    void buildMilkyWayPositionPage();
    void buildEclipsePages();
    void buildMeteorShowerPage();
    void layoutMeteorShowerInfoPanel();
    void setMeteorShowerLabelsHidden(bool hidden);
    void didTapOnShadowObject();
    void eclipseViewerTap();
    void setEclipseNotVisible();
    void hideEclipseLabels();
    void layoutEclipseInfoPanel();
    void layoutEclipseTimesPanel();
    void setSlot(int slot, double mjd, double altitude, const char* image, bool withSeconds);
    void toggleShadowButtonClicked(InfoPanelButton& button);
    void toggleObstacleButtonClicked(InfoPanelButton& button);
    void toggleSunMoonButtonClicked(InfoPanelButton& button);
    void toggleTwilightButtonClicked(InfoPanelButton& button);
    void toggleMilkyWayButtonClicked(InfoPanelButton& button);
    void toggleEclipseButtonClicked(InfoPanelButton& button);
    void toggleMeteorShowerButtonClicked(InfoPanelButton& button);

    std::shared_ptr<platform::ScrollView> panelScrollView_;
    std::shared_ptr<PlannerInfoScrollBackground> scrollBackground_;
    platform::NumberFormatter numberFormatter_;
    std::shared_ptr<platform::View> pages_[kPageCount];
    std::map<long, double> labelMjds_;
    platform::TextAttributes titleAttributes_, normalAttributes_;
    std::optional<platform::Color> oldLongPressedLabelColor_;
    std::weak_ptr<PlannerInfoPanelDelegate> delegate_;
    std::weak_ptr<PlannerManager> plannerManager_;

    // Labels by name with the page they sit on and their design frame.
    struct Placed {
        std::shared_ptr<platform::View> view;
        int page;
        double y, x, width, height;
    };
    std::map<std::string, Placed> placed_;
    std::map<long, std::shared_ptr<platform::Label>> taggedLabels_;

    std::shared_ptr<InfoPanelButton> toggleShadowButton_, toggleObstacleButton_, toggleSunMoonButton_,
        toggleTwilightButton_, toggleMilkyWayButton_, toggleEclipseButton_, toggleMeteorShowerButton_;
    std::shared_ptr<KTTextFieldWithUnits> shadowObjectHeightTextField_;
    std::shared_ptr<platform::View> obstacleSeparatorLine_;
    std::shared_ptr<platform::View> radiantLineSeparator1View_, radiantLineSeparator2View_;
    std::shared_ptr<UIMoonPhaseImageView> moonPhaseImage_;
    std::shared_ptr<UIMilkyWayIconView> milkyWayIconView_;
    std::shared_ptr<UIEclipseViewer> eclipseViewer_;
    std::shared_ptr<platform::ImageView> eclipseImages_[kEclipseSlots];
    std::shared_ptr<platform::Label> eclipseLabels_[kEclipseSlots];
    int buildingPage_ = 0;
};

}  // namespace skyvela
