/*
 * Runs the screen on which an observer pin and a horizon pin are dragged and their altitudes
 * compared. The observer held by manager_ is the single source of the values: pin drops, typed
 * text and look-up answers write to it, in metres, and updateAltitudes() then redraws fields,
 * labels and pin subtitles from it. updateAltitude() queues a look-up whose answer returns through
 * the delegate methods, and works only between viewDidLoad(), which creates the queue, and the
 * unload. The switch turns the adjustment on or off and hides or shows the cover over the rest.
 */
#include "planner/screen/heights/HeightAboveHorizonViewController.h"

#include <algorithm>
#include <cmath>

#include "core/geo/AltitudeRequestOperation.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "core/geo/GeodeticCalculator.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/NSNumberWithDistanceUnit.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/render/MapManager.h"
#include "planner/screen/heights/HeightAboveHorizonPanelView.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/services/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Window.h"
#include "ui/CommonText.h"
#include "ui/KTSwitch.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"
#include "ui/ViewSkyvela.h"

namespace skyvela {

namespace {

// Used for display only; the values kept in the observer stay in metres, and typed feet are turned
// back with 0.3048.
constexpr float kFeetPerMetre = 3.28084f;

// Strips blanks at both ends. For a text of blanks alone the first erase already empties it, and
// the npos test keeps the second one at position 0.
std::string trimmed(std::string s) {
    const char* blanks = " \t\r\n";
    s.erase(0, s.find_first_not_of(blanks));
    const auto end = s.find_last_not_of(blanks);
    s.erase(end == std::string::npos ? 0 : end + 1);
    return s;
}

// The screen's view: a touch on it closes the keyboard.
class HeightAboveHorizonRootView : public platform::View {
public:
    explicit HeightAboveHorizonRootView(platform::Rect frame) : platform::View(frame) {}
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override {
        platform::View::touchesBegan(touches, event);
        ViewSkyvela::findAndResignFirstResponder(*this);
    }
};

// The dark cover while the adjustment is off: it takes the touches of what it covers.
class DisableView : public platform::View {
public:
    explicit DisableView(platform::Rect frame) : platform::View(frame) {}
    // Left empty without calling the base class, so the touch ends here.
    void touchesBegan(const platform::TouchSet&, const platform::Event&) override {}
};

}  // namespace

std::shared_ptr<HeightAboveHorizonViewController> HeightAboveHorizonViewController::create() {
    return platform::makeShared<HeightAboveHorizonViewController>();
}

HeightAboveHorizonViewController::HeightAboveHorizonViewController() {
    manager_ = MapWithSecondaryPinManager::create();
    setMapManager(manager_);
    // Read once: a change of the unit setting while this screen exists does not reach it.
    metricUnits_ = DistanceUnitsManager::sharedInstance().currentUnits() == 0;
    auto o = manager_->getObserver();
    // Written as a negated range test so that NaN coordinates fail it too, since comparisons with
    // NaN are false. Without a usable horizon point the pin starts due east, at bearing 90, at the
    // distance of the apparent horizon.
    if (!(o->horizonPosition().latitude >= -90 && o->horizonPosition().latitude <= 90 &&
          o->horizonPosition().longitude >= -180 && o->horizonPosition().longitude <= 180))
        o->setHorizonPosition(calculateApparentHorizonCoordinateWithBearing(90));
}

HeightAboveHorizonViewController::~HeightAboveHorizonViewController() { cutOffOperations(); }

std::shared_ptr<SVObserver> HeightAboveHorizonViewController::observer() const { return manager_->getObserver(); }

// Goes from the observer's current coordinate along the bearing, in degrees, as far as the horizon
// is visible from the height above horizon plus eye height. distanceToHorizon() gives kilometres
// and the derived position takes metres, hence the factor 1000. Callers that move the observer
// must store the new coordinate and height first.
platform::LocationCoordinate2D HeightAboveHorizonViewController::calculateApparentHorizonCoordinateWithBearing(
    float bearing) const {
    auto o = manager_->getObserver();
    const float d = LocationUtils::distanceToHorizon(o->heightAboveHorizon() + kEyeHeight);
    return LocationUtils::calculateDerivedPositionFromSource(o->coordinate(), d * 1000.0, bearing);
}

// Opens on the centre and span saved in the user defaults, centre first.
platform::CoordinateRegion HeightAboveHorizonViewController::getMapBounds() {
    auto& d = skyvelaUserDefaults();
    return {{d.doubleForKey(kUserDefaultsPlannerMapLat), d.doubleForKey(kUserDefaultsPlannerMapLng)},
            {d.doubleForKey(kUserDefaultsPlannerMapLatDelta), d.doubleForKey(kUserDefaultsPlannerMapLngDelta)}};
}

// Builds the hierarchy in an order that matters: map and drawing, then the cover above both, then
// the switch row in front. The zero heights are provisional; the layout call at the end sets the
// real frames.
void HeightAboveHorizonViewController::loadView() {
    MapDetailViewController::loadView();
    const auto frame = view()->frame();
    auto root = platform::makeShared<HeightAboveHorizonRootView>(frame);
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    // The base class has already made a view; its frame is taken over before this root replaces
    // it.
    setView(root);
    const double w = frame.width();

    tableView_ = SVTableView::create({0, 0, w, kTableHeight});
    tableView_->setBounces(false);
    root->addSubview(tableView_);

    mapContainerView_ = platform::View::create({0, kTableHeight + kPanelBand, w, 0});
    mapContainerView_->setClipsToBounds(true);
    root->addSubview(mapContainerView_);
    // mapContainerView() hands the container to the base class and would return null if the map
    // were added before it exists.
    addMapView();

    panelView_ = HeightAboveHorizonPanelView::create(
        {(w - HeightAboveHorizonPanelView::kWidth) / 2, 74, HeightAboveHorizonPanelView::kWidth, HeightAboveHorizonPanelView::kHeight});
    root->addSubview(panelView_);

    // The bar buttons belong to this controller's own navigation item, so a strong capture would
    // make a cycle and keep the screen alive.
    std::weak_ptr<HeightAboveHorizonViewController> weak =
        std::static_pointer_cast<HeightAboveHorizonViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doButtonAction(true);
        }));
    navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doButtonAction(false);
        }));

    disableView_ = platform::makeShared<DisableView>(platform::Rect{0, kTableHeight, w, 0});
    disableView_->setBackgroundColor(platform::Color::rgb(0, 0, 0, 0.8));
    disableView_->setHidden(manager_->getObserver()->adjustForHeightAboveHorizon());
    root->addSubview(disableView_);
    // The switch row stays in front of the cover, which in the side-by-side layout lies under it.
    root->bringSubviewToFront(tableView_.get());
    layoutHeightAboveHorizon();
}

// True for 844 x 390, since 390 < 500 and 844 >= 546. False for 390 x 844, which is too tall, and
// for 480 x 400, where 560 would be needed.
bool HeightAboveHorizonViewController::isSideBySide(platform::Size size) {
    return size.height < kSideBySideMaxHeight && size.width >= 1.4 * size.height;
}

// Sets the four frames from the current bounds alone, so it can run on each layout pass. The null
// test lets it return quietly when a pass comes before loadView() has made all the parts.
void HeightAboveHorizonViewController::layoutHeightAboveHorizon() {
    auto root = view();
    if (!root || !tableView_ || !panelView_ || !mapContainerView_ || !disableView_) return;
    const platform::Rect b = root->bounds();
    const double w = b.width(), h = b.height();
    const double pw = HeightAboveHorizonPanelView::kWidth, ph = HeightAboveHorizonPanelView::kHeight;
    if (!isSideBySide(b.size)) {
        // The switch row on top, the drawing under it and the map below both.
        tableView_->setFrame({0, 0, w, kTableHeight});
        panelView_->setFrame({(w - pw) / 2, 74, pw, ph});
        // The band of 198 holds the 178 high drawing with 10 above and 10 below. On 390 x 844 the
        // drawing starts at (62, 74), and the map at 262 with a height of 582. The max() keeps
        // heights from going negative on short bounds.
        mapContainerView_->setFrame({0, kTableHeight + kPanelBand, w, std::max(0.0, h - kTableHeight - kPanelBand)});
        disableView_->setFrame({0, kTableHeight, w, std::max(0.0, h - kTableHeight)});
        return;
    }
    // A short, wide screen (a phone held sideways): the drawing with the switch row under it in a
    // column on the left, the map filling the rest, both clear of the notch and the home
    // indicator. The drawing comes first so that its fields stay above the keyboard.
    const platform::EdgeInsets safe = root->safeAreaInsets();
    const double left = safe.left, right = w - safe.right, top = safe.top, bottom = h - safe.bottom;
    // Half of the safe width, kept between 286 (the drawing plus 20) and 360. clamp() needs the
    // lower limit not to exceed the upper one, so a wider drawing calls for a wider
    // kSideBySideColumn. With 844 points and insets of 47 at each side, half of 750 is 375, cut to
    // 360; the drawing then starts at x = 94 and the map spans 407 to 797.
    const double column = std::clamp(std::round((right - left) / 2), pw + 20, kSideBySideColumn);
    panelView_->setFrame({std::round(left + (column - pw) / 2), top + 10, pw, ph});
    // The row starts at the screen edge, under the inset, while its right end meets the map.
    tableView_->setFrame({0, panelView_->frame().maxY() + 10, left + column, kTableHeight});
    mapContainerView_->setFrame({left + column, top, std::max(0.0, right - left - column), std::max(0.0, bottom - top)});
    // Covers the whole screen here, the row included; the row stays usable because it is in front.
    disableView_->setFrame(b);
}

void HeightAboveHorizonViewController::viewWillLayoutSubviews() {
    MapDetailViewController::viewWillLayoutSubviews();
    layoutHeightAboveHorizon();
}

// Connects the pins, fields and look-ups to the observer. The queue must exist before the first
// updateAltitude(), which does nothing without one, and the formatter must be set up before
// updateAltitudes() at the end writes the numbers.
void HeightAboveHorizonViewController::viewDidLoad() {
    MapDetailViewController::viewDidLoad();
    tableView_->setDataSource(std::dynamic_pointer_cast<platform::TableViewDataSource>(shared_from_this()));
    tableView_->setTableDelegate(std::dynamic_pointer_cast<platform::TableViewDelegate>(shared_from_this()));
    if (mapRendererView_) mapRendererView_->setHideLines(true);
    platform::Analytics::shared().logEvent(
        "screen_view", {{"screen_name", platform::PlistValue(std::string("Planner: height above horizon"))}});
    setTitle(eph("planner_tab_horizon"));
    panelView_->stopSpinner();
    queue_ = std::make_shared<platform::OperationQueue>("planner.horizon.lookups");

    auto o = manager_->getObserver();
    addPinView(o->coordinate());
    if (mapRendererView_) mapRendererView_->setCenterLocation(o->coordinate());
    obstaclePinView_ = MapPinView::initWithLocation(o->horizonPosition(), mapView_, MapPinView::PinColor::blue, true);
    obstaclePinView_->setDelegate(std::dynamic_pointer_cast<MapPinViewListener>(shared_from_this()));
    obstaclePinView_->setTitle(eph("pin_horizon"));
    if (mapOverlayContainer_) mapOverlayContainer_->addSubview(obstaclePinView_);
    obstaclePinView_->refreshScreenPosition();
    // The map's obstacle doubles as the horizon point, so it is made visible and kept at the
    // horizon position.
    manager_->getObstacle()->setIsVisible(true);
    setObstacleLocation(o->horizonPosition());
    if (mapRendererView_) mapRendererView_->setObstaclePinVisible(true);

    if (o->altitude() == PinLocation::kAltitudeUnset) updateAltitude(0);
    if (o->altitudeAtHorizon() == PinLocation::kAltitudeUnset) {
        // Until the look-up answers, the horizon point borrows the observer's altitude.
        o->setAltitudeAtHorizon(o->altitude());
        updateAltitude(1);
    }
    updatePinToPinDistance();

    formatter_.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    formatter_.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    // The field text is read back with atol(), which would stop at a separator and read "1,234" as
    // 1.
    formatter_.setUsesGroupingSeparator(false);
    formatter_.setMaximumFractionDigits(1);
    std::weak_ptr<HeightAboveHorizonViewController> weak =
        std::static_pointer_cast<HeightAboveHorizonViewController>(shared_from_this());
    panelView_->altitudeTextField()->valueField()->addAction(platform::ControlEvents::EditingChanged, [weak](platform::Control&) {
        if (auto self = weak.lock()) self->altitudeDidChange();
    });
    panelView_->altitudeAtHorizonTextField()->valueField()->addAction(
        platform::ControlEvents::EditingChanged, [weak](platform::Control&) {
            if (auto self = weak.lock()) self->altitudeAtHorizonDidChange();
        });
    panelView_->setUnitsText(unitText());
    updateAltitudes(nullptr);
    updateDistanceToApparentHorizon();
}

// Zooms only now, when the map has its size on screen.
void HeightAboveHorizonViewController::viewDidAppear(bool animated) {
    MapDetailViewController::viewDidAppear(animated);
    zoomToPins();
}

void HeightAboveHorizonViewController::viewWillTransitionToSize(platform::Size size,
                                                               platform::TransitionCoordinator& coordinator) {
    MapDetailViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<HeightAboveHorizonViewController> weak =
        std::static_pointer_cast<HeightAboveHorizonViewController>(shared_from_this());
    // Fits the pins again along with the rotation, because the map's shape changes between the two
    // layouts.
    coordinator.animateAlongsideTransition({}, [weak] {
        if (auto self = weak.lock()) self->zoomToPins();
    });
}

// Detaches the delegates before cancelling, so that an operation which is just ending cannot call
// back into a screen that is closing. Does nothing when the queue is not there, so it may run
// again from the destructor after an unload.
void HeightAboveHorizonViewController::cutOffOperations() {
    if (!queue_) return;
    for (auto& op : queue_->operations())
        if (auto* w = dynamic_cast<WebServiceRequestOperation*>(op.get())) w->setDelegate({});
    queue_->cancelAllOperations();
}

// After this, updateAltitude() is a no-op until viewDidLoad() makes a new queue.
void HeightAboveHorizonViewController::heightAboveHorizonUnloadView() {
    cutOffOperations();
    queue_.reset();
}

void HeightAboveHorizonViewController::didReceiveMemoryWarning() {
    // Unloads only when the view is off screen. isViewLoaded() is asked first so that view() is
    // not called for a screen without one.
    if (isViewLoaded() && !view()->window()) {
        heightAboveHorizonUnloadView();
        mapDetailUnloadView();
    }
    MapDetailViewController::didReceiveMemoryWarning();
}

std::string HeightAboveHorizonViewController::unitText() const {
    return trimmed(platform::localizedString(metricUnits_ ? "unit_abbr_m" : "unit_abbr_ft", "Common"));
}

std::string HeightAboveHorizonViewController::formatted(float value) const {
    return formatter_.stringFromNumber(static_cast<double>(value));
}

// Takes metres in either unit setting; for feet, 100 m becomes about 328.
std::string HeightAboveHorizonViewController::distanceText(float metres) const {
    const float value = metricUnits_ ? metres : metres * kFeetPerMetre;
    return NSNumberWithDistanceUnit::numberWithFloat(value).formattedValueWithNumberOfDecimals(1, 1);
}

// Keeps the obstacle in the manager and the one drawn by the renderer in step, then tells the
// manager. The draggable pin view is not moved here; a caller that did not get the position from
// that pin must move it too.
void HeightAboveHorizonViewController::setObstacleLocation(platform::LocationCoordinate2D c) {
    manager_->getObstacle()->setCoordinate(c);
    if (mapRendererView_) mapRendererView_->setObstaclePinLocation(c);
    manager_->blackPinDidChangePositionOrVisibility();
}

// Redraws whatever shows an altitude. sender is the field being typed in, which is left alone so
// that its text does not change under the user's fingers; null rewrites both fields.
void HeightAboveHorizonViewController::updateAltitudes(const KTTextFieldWithUnits* sender) {
    // Guards against re-entry, should writing a field raise its change handler and lead back here.
    // The flag is cleared on the last line, so an early return added in between would block later
    // updates.
    if (updatingTextFields_ || !panelView_) return;
    updatingTextFields_ = true;
    auto o = manager_->getObserver();
    float a = o->isAltitudeValid() ? o->totalAltitude() : 0.0f;
    float b;
    // While the horizon look-up runs its altitude counts as 0. If it is otherwise not valid it
    // takes the observer's value, which makes the height shown 0.
    if (o->altitudeAtHorizon() == PinLocation::kAltitudeLookingUp) b = 0;
    else b = o->isAltitudeAtHorizonValid() ? o->altitudeAtHorizon() : a;
    if (!metricUnits_) {
        // Feet are made whole before the subtraction, so the result agrees with the two fields:
        // 100 m and 30 m become 328 and 98, and the label shows 230. Metres keep up to one
        // decimal.
        a = std::trunc(a * kFeetPerMetre + 0.5f);
        b = std::trunc(b * kFeetPerMetre + 0.5f);
    }
    const std::string unit = unitText();
    panelView_->setUnitsText(unit);
    const std::string format = eph("height_above_horizon_label");
    panelView_->heightAboveHorizonLabel()->setText(
        platform::StringFormatter::format(format, {formatted(a - b), unit}).value_or(format));
    const std::string altitudeTitle = eph("altitude_text");
    if (pinView_) pinView_->setSubtitle(altitudeTitle + ": " + formatted(a) + " " + unit);
    if (obstaclePinView_) obstaclePinView_->setSubtitle(altitudeTitle + ": " + formatted(b) + " " + unit);
    auto* field = panelView_->altitudeTextField();
    // "--" marks an altitude whose look-up failed, to tell it from a real 0.
    if (field != sender)
        field->valueField()->setText(o->altitude() == PinLocation::kAltitudeMissing ? "--" : formatted(a));
    auto* horizon = panelView_->altitudeAtHorizonTextField();
    if (horizon != sender)
        horizon->valueField()->setText(o->altitudeAtHorizon() == PinLocation::kAltitudeMissing ? "--" : formatted(b));
    updateDistanceToApparentHorizon();
    updatingTextFields_ = false;
}

// Needed after either pin moves; altitudes play no part, so typing does not call it.
void HeightAboveHorizonViewController::updatePinToPinDistance() {
    if (!panelView_) return;
    auto o = manager_->getObserver();
    GeodeticCalculator calculator;
    const auto curve = calculator.geodeticCurveBetweenSource(o->coordinate(), 0, o->horizonPosition(), 0);
    panelView_->pinToPinDistanceLabel()->setText(distanceText(static_cast<float>(curve.distance())));
}

void HeightAboveHorizonViewController::updateDistanceToApparentHorizon() {
    if (!panelView_) return;
    const float d = LocationUtils::distanceToHorizon(manager_->getObserver()->heightAboveHorizon() + kEyeHeight);
    // d is in kilometres and distanceText() wants metres. When there is no positive distance, a
    // separate text replaces the number.
    if (d > 0) {
        const std::string format = eph("distance_apparent_horizon");
        panelView_->distanceToApparentHorizonLabel()->setText(
            platform::StringFormatter::format(format, {distanceText(d * 1000.0f)}).value_or(format));
    } else {
        panelView_->distanceToApparentHorizonLabel()->setText(eph("distance_apparent_horizon_null"));
    }
}

// Runs on each edit of the observer's field. atol() reads the leading whole number, so an empty
// field or "--" gives 0.
void HeightAboveHorizonViewController::altitudeDidChange() {
    auto* field = panelView_->altitudeTextField();
    auto o = manager_->getObserver();
    const float f = metricUnits_ ? 1.0f : 0.3048f;
    const long value = std::atol(field->valueField()->text().c_str());
    // The field shows the total altitude, so the offset is taken off before storing: 150 typed in
    // metres with an offset of 20 stores 130.
    o->setAltitude(static_cast<float>(value) * f - o->altitudeOffset());
    // Marks the value as typed, unlike the accuracy that comes with a look-up.
    o->setAltitudeAccuracy(PinLocation::kAccuracyManual);
    updateAltitudes(field);
}

// The horizon point has neither offset nor accuracy, so the converted number is stored as it is:
// 100 typed in feet becomes 30.48 m.
void HeightAboveHorizonViewController::altitudeAtHorizonDidChange() {
    auto* field = panelView_->altitudeAtHorizonTextField();
    const float f = metricUnits_ ? 1.0f : 0.3048f;
    const long value = std::atol(field->valueField()->text().c_str());
    manager_->getObserver()->setAltitudeAtHorizon(static_cast<float>(value) * f);
    updateAltitudes(field);
}

// Starts a look-up for one point and first drops a running one of the same kind. Otherwise a late
// answer for the pin's old place could overwrite the new one. A look-up of the other kind goes on.
void HeightAboveHorizonViewController::updateAltitude(int kind) {
    if (!queue_) return;
    for (auto& op : queue_->operations())
        if (auto* a = dynamic_cast<AltitudeRequestOperation*>(op.get()); a && a->requestType() == kind) {
            a->setDelegate({});
            a->cancel();
        }
    auto o = manager_->getObserver();
    auto op = AltitudeRequestOperation::create(kind == 1 ? o->horizonPosition() : o->coordinate(), false);
    op->setDelegate(std::dynamic_pointer_cast<WebServiceRequestOperationDelegate>(shared_from_this()));
    // The answer carries no pin, so the delegate methods rely on this type to choose which
    // altitude to write; it must be set before the operation is queued.
    op->setRequestType(kind);
    queue_->addOperation(op);
}

void HeightAboveHorizonViewController::webServiceRequestOperationNetworkIsActive(WebServiceRequestOperation&, bool active) {
    if (!panelView_) return;
    if (active) panelView_->startSpinner();
    else panelView_->stopSpinner();
}

// Stores the missing marker for the point that was asked for, which makes updateAltitudes() show
// "--" in its field. Operations of another type are ignored.
void HeightAboveHorizonViewController::webServiceRequestOperationDidFailWithError(WebServiceRequestOperation& operation,
                                                                                 const std::optional<platform::Error>&) {
    auto* op = dynamic_cast<AltitudeRequestOperation*>(&operation);
    if (!op) return;
    auto o = manager_->getObserver();
    if (op->requestType() == 1) o->setAltitudeAtHorizon(PinLocation::kAltitudeMissing);
    else o->setAltitude(PinLocation::kAltitudeMissing);
    if (panelView_) panelView_->stopSpinner();
    updateAltitudes(nullptr);
    updateDistanceToApparentHorizon();
}

void HeightAboveHorizonViewController::webServiceRequestOperationDidLookUpAltitudeWithAccuracy(
    WebServiceRequestOperation& operation, float altitude, int accuracy) {
    auto* op = dynamic_cast<AltitudeRequestOperation*>(&operation);
    if (!op) return;
    auto o = manager_->getObserver();
    if (op->requestType() == 1) {
        o->setAltitudeAtHorizon(altitude);
    } else {
        // Altitude and accuracy are stored together, for the observer only.
        o->setAltitude(altitude);
        o->setAltitudeAccuracy(accuracy);
    }
    updateAltitudes(nullptr);
    updateDistanceToApparentHorizon();
}

void HeightAboveHorizonViewController::updateLatLonAltLabel() {
    if (!pinView_) return;
    auto o = manager_->getObserver();
    pinView_->setTitle(LocationUtils::latLonStringWithCoordinate(o->coordinate()));
    // Replaces the subtitle that updateAltitudes() wrote, until its next run.
    pinView_->setSubtitle(o->pinSubtitle());
}

// Handles a drop of either pin. Moving the horizon pin changes only that point; moving the
// observer may also discard its altitude data and, on a long move, the horizon point. The distance
// and the observer pin's label are refreshed for both.
void HeightAboveHorizonViewController::didDropPin(MapPinView& pin, platform::LocationCoordinate2D position) {
    position = MapView::checkCoordinatesBounds(position);
    auto o = manager_->getObserver();
    if (&pin == obstaclePinView_.get()) {
        o->setHorizonPosition(position);
        setObstacleLocation(position);
        updateAltitude(1);
        manager_->blackPinDidChangePositionOrVisibility();
    } else if (&pin == pinView_.get()) {
        // The old place is kept because both the length of the move and the old bearing are
        // measured from it.
        const auto old = o->coordinate();
        o->setCoordinate(position);
        if (mapRendererView_) mapRendererView_->setCenterLocation(position);
        const double g = LocationUtils::greatCircleDistanceWithSource(old, position);
        // A tiny nudge keeps a typed altitude and the offset; a longer move clears them, as they
        // belonged to the old spot. This must come before the isAltitudeSetManually() test below.
        // A move of 0.5 clears them but leaves the horizon point where it was.
        if (g > 0.03) {
            o->setAltitudeAccuracy(0);
            o->setAltitudeOffset(0);
        }
        // After a long move the old horizon point no longer fits. Its bearing is read before
        // resetHorizon() discards it, and the new point is laid out in that same direction from
        // the coordinate already stored above.
        if (g > 1) {
            const float bearing = LocationUtils::initialBearingFrom(old, o->horizonPosition());
            o->resetHorizon();
            o->setAdjustForHeightAboveHorizon(true);
            o->setHorizonPosition(calculateApparentHorizonCoordinateWithBearing(bearing));
            setObstacleLocation(o->horizonPosition());
            if (obstaclePinView_) {
                // The pin view, the obstacle and the observer each hold the position, so the pin
                // is moved as well.
                obstaclePinView_->setLocation(o->horizonPosition());
                obstaclePinView_->refreshScreenPosition();
            }
            // The adjustment was just turned on in the observer; switch and cover have to follow
            // by hand.
            if (switch_) switch_->setOn(true);
            if (disableView_) disableView_->setHidden(true);
            updateAltitude(1);
        }
        // A typed altitude that survived the move is not overwritten by a look-up.
        if (!o->isAltitudeSetManually()) updateAltitude(0);
    }
    if (mapRendererView_) mapRendererView_->setNeedsDisplay();
    updatePinToPinDistance();
    updateLatLonAltLabel();
}

std::shared_ptr<platform::TableViewCell> HeightAboveHorizonViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath&) {
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("adjustHeightAboveHorizon"));
    if (!cell) {
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "adjustHeightAboveHorizon");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    }
    // One switch serves for the life of the controller, so its target is added once even if the
    // cell is made again. It is null until the table asks for the row, which is why didDropPin()
    // tests it.
    if (!switch_) {
        switch_ = KTSwitch::create(platform::Rect{});
        switch_->addTarget(std::static_pointer_cast<HeightAboveHorizonViewController>(shared_from_this()),
                           &HeightAboveHorizonViewController::switchChanged, platform::ControlEvents::ValueChanged);
    }
    // Set from the observer each time, without animation, so that a reloaded row shows the current
    // state.
    switch_->setOn(manager_->getObserver()->adjustForHeightAboveHorizon(), false);
    cell->setAccessoryView(switch_);
    cell->textLabel()->setText(eph("adjust_height_above_horizon"));
    return cell;
}

// Changes the flag and the cover only; altitudes and the horizon point are kept while the
// adjustment is off.
void HeightAboveHorizonViewController::switchChanged(KTSwitch& sender) {
    manager_->getObserver()->setAdjustForHeightAboveHorizon(sender.isOn());
    if (disableView_) disableView_->setHidden(sender.isOn());
}

void HeightAboveHorizonViewController::doButtonAction(bool done) {
    // Holds the controller until the end, since the delegate may let go of it while it is being
    // told. The delegate is called before the dismissal, so it can still read observer().
    auto self = shared_from_this();
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, done);
    dismissViewController(true);
}

}  // namespace skyvela
