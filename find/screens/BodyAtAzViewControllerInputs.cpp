// The azimuth inputs of the find-at-azimuth screen: switching tabs, opening an input with the
// current values and taking its answer back.
#include "find/screens/BodyAtAzViewController.h"

#include "map/render/MapManager.h"
#include "platform/ui/NavigationController.h"

namespace skyvela {

void BodyAtAzViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    if (!bodyAtAzView_ || &bar != bodyAtAzView_->tabBar().get()) return;
    numericInputViewControllerDidValueChanged();
    switch (item.tag()) {
        case BodyAtAzView::kTab2D:
            removePreviousAzimuthOption();
            bodyAtAzView_->showTabView(bodyAtAzView_->mapViewContainer());
            if (mapRendererView_) mapRendererView_->setNeedsDisplay();
            refreshMap();
            break;
        case BodyAtAzView::kTabCompass:
            showCompass();
            break;
        case BodyAtAzView::kTabAR:
            showAR();
            break;
        default:
            removePreviousAzimuthOption();
            showNumericAzimuthInputView();
            break;
    }
}

void BodyAtAzViewController::removePreviousAzimuthOption() {
    if (childInput_) {
        childInput_->willMoveToParentViewController(nullptr);
        if (childInput_->isViewLoaded()) childInput_->view()->removeFromSuperview();
        childInput_->removeFromParentViewController();
        childInput_.reset();
    }
    if (bodyAtAzView_) bodyAtAzView_->removeCurrentTab();
    numericInput_.reset();
}

void BodyAtAzViewController::resetToDefaultAzimuthView() {
    if (!bodyAtAzView_) return;
    auto& bar = *bodyAtAzView_->tabBar();
    if (bar.items().empty()) return;
    auto first = bar.items().front();
    if (first->isActive()) return;
    bar.setActiveItem(first);
    tabBarDidSelectItem(bar, *first);
}

void BodyAtAzViewController::showNumericAzimuthInputView() {
    numericInput_ = AzElInputViewController::initWithInputType(numericInputType_, bodyType_ == 0);
    numericInput_->setDelegate(std::static_pointer_cast<AzElInputViewControllerDelegate>(self()));
    numericInput_->setValue(static_cast<float>(shownAzimuth(currentBearing_)));
    numericInput_->setValueError(bearingError_);
    addChildViewController(numericInput_);
    childInput_ = numericInput_;
    if (bodyAtAzView_) bodyAtAzView_->showTabView(numericInput_->view());
    numericInput_->didMoveToParentViewController(this);
    numericInput_->layoutViews();
    numericInput_->setFirstResponder();
}
void BodyAtAzViewController::showCompass() { resetToDefaultAzimuthView(); }
void BodyAtAzViewController::showAR() { resetToDefaultAzimuthView(); }
void BodyAtAzViewController::ARButtonTapped(bool) {}
void BodyAtAzViewController::setTabBarsHidden(bool hidden) {
    if (bodyAtAzView_) bodyAtAzView_->tabBar()->setHidden(hidden);
}
void BodyAtAzViewController::numericInputViewControllerDidValueChanged() {
    if (!numericInput_ || numericInput_->inputType() > 1) return;
    currentBearing_ = trueAzimuth(numericInput_->value());
    setBearingError(numericInput_->valueError());
    if (mapRendererView_) mapRendererView_->setObstacleBearing(static_cast<float>(currentBearing_));
    bearingChanged();
    saveUserDefaults();
}
void BodyAtAzViewController::azElInputViewControllerDidTouchBackground() { resetToDefaultAzimuthView(); }
void BodyAtAzViewController::heightARViewControllerDidClose() {}

}  // namespace skyvela
