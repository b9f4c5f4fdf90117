#include "find/ar/FindARViewController.h"

#include "find/FindAnalytics.h"

namespace skyvela {

std::shared_ptr<FindARViewController> FindARViewController::initWithLocation(std::optional<platform::Location> location,
                                                                              int body) {
    auto c = platform::makeShared<FindARViewController>(std::move(location), body);
    c->initialize();
    c->bodyPosition_ = {kNoPosition, kNoPosition};
    c->setDrawMoonShadow(false);
    return c;
}

void FindARViewController::viewDidLoad() {
    BodyInfoARViewController::viewDidLoad();
    if (dateLabel()) dateLabel()->setHidden(!isCalibrating());
    logFindScreenView(bodyType() != 0 ? "Find moon: AR input" : "Find sun: AR input");
}

void FindARViewController::setBodyFindPosition(BodyPosition p) {
    bodyPosition_ = p;
    if (bodyType() != 0) setBodyPositions(sunPosition(), p);
    else setBodyPositions(p, moonPosition());
}

void FindARViewController::createModels() {
    BodyInfoARViewController::createModels();
    setBodyFindPosition(bodyPosition_);
    recalculateBodyCoordinates();
}

void FindARViewController::recalculateBodyPositions() {
    // The real bodies only while lining the view up with the sky; else the marker stays.
    if (calibrating_) {
        BodyInfoARViewController::recalculateBodyPositions();
        return;
    }
    setBodyFindPosition(bodyPosition_);
    recalculateBodyCoordinates();
}

void FindARViewController::renderView() {
    if (isCalibrating()) {
        BodyInfoARViewController::renderView();
        return;
    }
    if (generateAzimuthalGrid()) drawGrid();
    metalFrameViewModelMatrix = metalModelViewMatrix;
    prepareRender(0, metalModelViewMatrix);
    drawBody(bodyType() != 0 ? 1 : 0);
}

void FindARViewController::placeLabels(ARLabelLayout& layout) {
    if (isCalibrating()) {
        BodyInfoARViewController::placeLabels(layout);
        return;
    }
    if (generateAzimuthalGrid()) placeGridLabels(layout);
}

bool FindARViewController::setTargetAtPoint(platform::Point point) {
    if (!isReady() || isCalibrating()) return false;
    const auto polar = convertPointToPolar(point);
    setBodyFindPosition({polar.azimuth, polar.elevation});
    recalculateBodyCoordinates();
    return true;
}

void FindARViewController::handleTap(platform::Point p, int) { setTargetAtPoint(p); }

void FindARViewController::setIsCalibrating(bool on) {
    if (on == isCalibrating()) return;
    setDrawMoonShadow(on);
    calibrating_ = on;
    if (on) BodyInfoARViewController::recalculateBodyPositions();
    BodyInfoARViewController::setIsCalibrating(on);
    if (dateLabel()) dateLabel()->setHidden(!on);
    if (!on) setBodyFindPosition(bodyPosition_);
    recalculateBodyCoordinates();
}

}  // namespace skyvela
