#pragma once
// The inclinometer input of an elevation: the device's long axis aimed at the top of the landmark
// (sighting along the long edge held upright and sideways, or over the top edge with the screen
// tilted up) gives the elevation of that line of sight, shown live on the inclinometer face with
// the band of visible elevations and the height over the target pin. Accelerometer readings come
// every 0.2 s; Done (or a touch on the face when embedded) hands the elevation on.
#include <memory>
#include <optional>

#include "core/geo/GeodeticCalculator.h"
#include "core/geo/Obstacle.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SVSector.h"
#include "find/elevation/ElevationView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "ui/DetailViewController.h"

namespace skyvela {

// One accelerometer reading in the device's axes (x right, y to the top of the screen, z out of
// the screen), in units of g.
struct AccelerometerReading {
    double x = 0, y = 0, z = 0;
};

class ElevationInclinometerViewController : public DetailViewController, public ElevationViewDelegate {
public:
    static constexpr const char* kClassName = "ElevationInclinometerViewController";
    static constexpr double kReadingInterval = 0.2;

    static std::shared_ptr<ElevationInclinometerViewController> initWithBody(int body);
    // The elevation a reading measures. Without a landscape layout the holding code (3, 4 upright
    // and sideways, 5 tilted) is written to `code`; with one, `orientation` is the interface's
    // (1 portrait, 2 upside down, 3 landscape right, 4 landscape left).
    static float elevationForReading(const AccelerometerReading& r, bool landscapeLayout, int orientation, int* code);
    // Gravity in the device's axes from the motion source's attitude; none without a sample.
    static std::optional<AccelerometerReading> readingFromMotionSource();

    int body() const { return body_; }
    void setVisibilitySector(std::optional<SVSector> s) { visibilitySector_ = std::move(s); }
    void setError(float e) { error_ = e; }
    void setPin2pinDistance(float d) { pin2pinDistance_ = d; }
    void setObserver(std::shared_ptr<SVObserver> o) { observer_ = std::move(o); }
    void setObstacle(std::shared_ptr<Obstacle> o) { obstacle_ = std::move(o); }
    float elevation() const { return elevation_; }
    void setElevation(float e);
    ElevationView* elevationView() const { return elevationView_.get(); }
    platform::Label* elevationLabel() const { return elevationLabel_.get(); }
    const std::shared_ptr<platform::BarButtonItem>& doneButton() const { return doneButton_; }
    bool hasReading() const { return hasReading_; }

    // Places the face and the reading in the safe area, the face shrunk to fit where it must.
    void layoutViews();
    // How much the face is shrunk to fit the screen (1: its own size).
    double fitScale() const { return fit_; }
    void doCancel();
    void doDone();
    void acceleromoterDidAccelerate(const AccelerometerReading& reading);
    void applyTransformationsToElevationView();
    void updateApparentHeight();
    platform::AffineTransform transformWhenInclinometerInRest() const;
    platform::AffineTransform transformWhenInclinometerPushed() const;
    void elevationViewDidUpdateToElevation(ElevationView& view, float elevation) override;

    void loadView() override;
    void didMoveToParentViewController(platform::ViewController* parent) override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    ~ElevationInclinometerViewController() override;

protected:
    explicit ElevationInclinometerViewController(int body) : body_(body) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    // The face's scale at rest before it is fitted to the screen.
    static double restScale();
    void startReadings();
    void stopReadings();
    int body_;
    std::optional<SVSector> visibilitySector_;
    float error_ = 0, pin2pinDistance_ = 0, elevation_ = 0;
    std::shared_ptr<SVObserver> observer_;
    std::shared_ptr<Obstacle> obstacle_;
    std::shared_ptr<ElevationView> elevationView_;
    std::shared_ptr<platform::Label> elevationLabel_;
    std::shared_ptr<platform::BarButtonItem> doneButton_;
    void setUpNavigationItem();
    std::shared_ptr<platform::Timer> readings_;
    bool pushed_ = false, hasReading_ = false;
    double fit_ = 1;
    GeodeticCalculator calculator_;
};

}  // namespace skyvela
