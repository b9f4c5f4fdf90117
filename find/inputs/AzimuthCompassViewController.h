#pragma once
// The compass input of an azimuth: a red dial with a compass rose turns under a fixed white arrow
// as the heading changes; the label reads the heading in whole degrees with its cardinal point;
// the azimuths at which the body is never up within the date range are darkened. Done, or a press
// and release of the dial, hands the heading to the delegate, which reads `azimuth`.
#include <memory>

#include "core/geo/PositionManager.h"
#include "core/geo/SVSector.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "ui/DetailViewController.h"

namespace skyvela {

class AzimuthCompassViewController;
class AzimuthManager;

class UICompassInnerView : public platform::View {
public:
    static std::shared_ptr<UICompassInnerView> create() { return platform::makeShared<UICompassInnerView>(); }
    void setCompassViewController(std::weak_ptr<AzimuthCompassViewController> c) { controller_ = std::move(c); }
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    UICompassInnerView() : platform::View(platform::Rect{}) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::weak_ptr<AzimuthCompassViewController> controller_;
    std::vector<std::string> cardinalPoints_;
};

class UICompassArrow : public platform::View {
public:
    static std::shared_ptr<UICompassArrow> create(platform::Rect frame) { return platform::makeShared<UICompassArrow>(frame); }
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit UICompassArrow(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

class UICompassView : public platform::View {
public:
    static std::shared_ptr<UICompassView> initWithFrame(platform::Rect frame,
                                                        std::weak_ptr<AzimuthCompassViewController> controller);
    UICompassInnerView* compassInnerView() const { return inner_.get(); }
    platform::View* compassContainer() const { return container_.get(); }
    platform::Label* azimuthLabel() const { return label_.get(); }
    bool validHeading() const { return validHeading_; }
    void setValidHeading(bool v) { validHeading_ = v; }
    double azimuth() const { return azimuth_; }
    void setAzimuth(double a) { azimuth_ = a; }
    bool pushed() const { return pushed_; }
    static platform::AffineTransform transformWhenCompassPushed();
    // Turns the dial to -azimuth (at rest or pressed).
    void applyRotation();
    void layoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    explicit UICompassView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::View> container_;
    std::shared_ptr<UICompassArrow> arrow_;
    std::shared_ptr<UICompassInnerView> inner_;
    std::shared_ptr<platform::Label> label_;
    std::weak_ptr<AzimuthCompassViewController> controller_;
    bool pushed_ = false, validHeading_ = false;
    double azimuth_ = 0;
};

class AzimuthCompassViewController : public DetailViewController, public PositionManagerDelegate {
public:
    static constexpr const char* kClassName = "AzimuthCompassViewController";
    static std::shared_ptr<AzimuthCompassViewController> create();
    ~AzimuthCompassViewController() override;

    // The heading turned by the interface orientation (1 portrait, 2 upside down, 3 landscape right,
    // 4 landscape left) and reduced into [0, 360).
    static double correctedAzimuth(double heading, int interfaceOrientation);
    // The heading to use: true when true north is wanted and known, else magnetic.
    static double headingToUse(const platform::Heading& heading, bool trueNorth);
    // How long the dial turns to the new azimuth.
    static double animationDuration(double azimuth);

    double azimuth() const { return azimuth_; }
    const SVSector& visibilitySector() const { return visibilitySector_; }
    void setVisibilitySector(const SVSector& s) { visibilitySector_ = s; }
    void setAzimuthManager(std::weak_ptr<AzimuthManager> m) { azimuthManager_ = std::move(m); }
    bool validHeading() const { return validHeading_; }
    UICompassView* compassView() const { return compassView_.get(); }
    const std::shared_ptr<platform::BarButtonItem>& doneButton() const { return doneButton_; }
    // The interface orientation the correction uses (from the window and the device).
    int interfaceOrientation() const;

    void doCancel();
    void doDone();
    void updateAzimuthLabel();
    void positionManagerDidUpdateHeading(PositionManager& manager, const platform::Heading& heading) override;
    // A heading as the position manager would deliver it.
    void didUpdateHeading(const platform::Heading& heading);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    AzimuthCompassViewController();
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void pollSimulatedHeading();
    double azimuth_ = 0;
    SVSector visibilitySector_;
    std::shared_ptr<UICompassView> compassView_;
    std::shared_ptr<PositionManager> positionManager_;
    std::shared_ptr<platform::BarButtonItem> doneButton_;
    bool validHeading_ = false;
    std::weak_ptr<AzimuthManager> azimuthManager_;
    std::shared_ptr<platform::Timer> headingTimer_;
    std::uint64_t lastChange_ = ~std::uint64_t{0};
};

}  // namespace skyvela
