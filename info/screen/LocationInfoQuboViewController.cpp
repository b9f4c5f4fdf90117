/*
 * Hosts one child page at a time, above a tab bar when there are tabs, and keeps its place and
 * date current. The place and date live in quboData_, which is also handed to the main page;
 * changes are written there first and the visible page is told afterwards. New places come from
 * the position manager while the device is followed, or from the position picker. Tabs either swap
 * the child or run a command such as sharing, after which the highlight returns to the last page
 * tab. Work that opens alerts or pickers while the screen is still appearing is posted to the run
 * loop.
 */
#include "info/screen/LocationInfoQuboViewController.h"

#include "core/geo/LocationManagerSkyvela.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/screen/LocationInfoQuboSettingsViewController.h"
#include "info/screen/SunCalendarViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ui/DevicePlatform.h"
#include "ui/PlaceShareSheet.h"
#include "ui/SharerManager.h"

namespace skyvela {

LocationInfoQuboViewController::LocationInfoQuboViewController() = default;

// The reference to the child is given up here, while the other members still exist; they are
// destroyed after this body has run.
LocationInfoQuboViewController::~LocationInfoQuboViewController() { current_.reset(); }

void LocationInfoQuboViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    // The title is saved before a tab is selected, because tabBarDidSelectItem sets it back to
    // this value on each page change.
    originalTitle_ = title();
    std::weak_ptr<LocationInfoQuboViewController> weak = sharedAs<LocationInfoQuboViewController>();
    if (locationServicesUsable()) {
        observeBecomingActive();
    } else if (skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey)) {
        // The alert is posted so that it is presented after viewDidLoad has returned. It concerns
        // only users who chose to follow the device; with a fixed place, unusable services don't
        // matter here.
        platform::RunLoop::main().post([weak] {
            if (auto s = weak.lock()) s->showServicesAlert();
        });
    }
    auto items = tabBarItems();
    if (!items.empty()) {
        const platform::Rect b = view()->bounds();
        const double h = SVTabBar::defaultHeight();
        tabBar_ = SVTabBar::create({0, b.size.height - h, b.size.width, h});
        // The flexible top margin keeps the bar at the bottom edge when the height changes, and
        // the flexible width keeps it as wide as the view.
        tabBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                     platform::AutoresizingMask::FlexibleTopMargin);
        tabBar_->setItems(items);
        tabBar_->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(sharedAs<LocationInfoQuboViewController>()));
        view()->addSubview(tabBar_);
        for (const auto& item : items) {
            if (item->tag() == lastSelectedItemIndex_) {
                // The item must be made active before the selection is run by hand, because
                // tabBarDidSelectItem remembers bar.activeItem() as the last selected item.
                tabBar_->setActiveItem(item);
                tabBarDidSelectItem(*tabBar_, *item);
                break;
            }
        }
    } else {
        // Without tabs the main page is shown directly and tabBar_ stays null, which is why the
        // other methods check it.
        showChildViewController(makeChildForTag(kTagInfo));
    }
}

void LocationInfoQuboViewController::viewDidLayoutSubviews() {
    DetailViewController::viewDidLayoutSubviews();
    // Asking for view() can load it, so a child whose view isn't loaded yet is left alone.
    // showChildViewController sets its frame when it is shown.
    if (current_ && current_->isViewLoaded()) current_->view()->setFrame(tabViewControllerFrame());
    if (tabBar_) {
        const platform::Rect b = view()->bounds();
        const double h = SVTabBar::defaultHeight();
        tabBar_->setFrame({0, b.size.height - h, b.size.width, h});
    }
}

void LocationInfoQuboViewController::viewWillAppear(bool animated) {
    DetailViewController::viewWillAppear(animated);
    startUpdatingLocationIfNecessary();
}

void LocationInfoQuboViewController::viewDidAppear(bool animated) {
    DetailViewController::viewDidAppear(animated);
    // A first visit with no place and no device position to follow would show an empty page:
    // ask for the place once (following the device is one of the picker's choices).
    const bool following = skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey) &&
                           LocationManagerSkyvela::locationServicesEnabledOrAuthorized();
    // The picker is offered only if services are usable, no place is known and the device isn't
    // followed. For example, with services on, tracking off and an empty place it is posted once;
    // with tracking on, the first device position is awaited instead.
    if (askedForPlace_ || following || quboData_->location() || !LocationManagerSkyvela::locationServicesEnabledOrAuthorized())
        return;  // without services the services alert leads to the picker
    // Set before posting, so that appearing again before the posted call runs doesn't queue a
    // second picker. The posted call checks the place again and does nothing if one has arrived by
    // then.
    askedForPlace_ = true;
    std::weak_ptr<LocationInfoQuboViewController> weak = sharedAs<LocationInfoQuboViewController>();
    platform::RunLoop::main().post([weak] {
        if (auto s = weak.lock()) s->showLatLonInputViewControllerIfPositionNotSet();
    });
}

platform::Rect LocationInfoQuboViewController::tabViewControllerFrame() const {
    const platform::Rect b = const_cast<LocationInfoQuboViewController*>(this)->view()->bounds();
    // The bar's height is subtracted only if the bar exists, so it must be created before the
    // first child is shown. In a view 800 high with a bar of 50, the child covers 0 to 750 and the
    // bar 750 to 800.
    const double h = tabBar_ ? SVTabBar::defaultHeight() : 0.0;
    return {0, 0, b.size.width, b.size.height - h};
}

std::shared_ptr<platform::ViewController> LocationInfoQuboViewController::makeChildForTag(long tag) {
    // A null result means that the tag has no page here; tabBarDidSelectItem then leaves the
    // current child in place.
    if (tag != kTagInfo) return nullptr;
    auto page = LocationInfoQuboMainViewController::create(quboData_);
    page->setDelegate(std::static_pointer_cast<LocationInfoQuboMainViewControllerProtocol>(
        sharedAs<LocationInfoQuboViewController>()));
    return page;
}

void LocationInfoQuboViewController::showChildViewController(const std::shared_ptr<platform::ViewController>& child) {
    // The new child is put in before the old one is taken out, so there is no moment with an empty
    // view between them. Passing null just removes the current child.
    auto previous = current_;
    if (child) {
        addChildViewController(child);
        child->view()->setFrame(tabViewControllerFrame());
        child->view()->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        // The child goes below the bar in the view order, so it can't cover the tabs even if it
        // draws beyond its frame.
        if (tabBar_) view()->insertSubviewBelow(child->view(), tabBar_.get());
        else view()->addSubview(child->view());
        child->didMoveToParentViewController(this);
    }
    // If the child shown is passed in again, it must not be removed straight after being added.
    if (previous && previous != child) {
        previous->willMoveToParentViewController(nullptr);
        previous->view()->removeFromSuperview();
        previous->removeFromParentViewController();
    }
    current_ = child;
    // A page created while updates are already running has missed their start, so it is told here.
    if (auto page = mainPage(); page && positionManager_->isUpdatingLocation()) page->didStartUpdatingLocation();
}

// --- Tabs ----------------------------------------------------------------------------------

void LocationInfoQuboViewController::restoreLastSelectedItem() {
    if (tabBar_ && lastSelectedItem_) tabBar_->setActiveItem(lastSelectedItem_);
}

void LocationInfoQuboViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem& item) {
    const long tag = item.tag();
    if (tag == kTagAction) {
        // The sheet is prepared before the highlight is restored, because showActionSheetWithImage
        // reads the active item to know where to hang its popover. Restoring first would give it
        // the page tab instead.
        preShowActionSheet();
        restoreLastSelectedItem();
        return;
    }
    if (tag == kTagAR) {
        // Like the action tab, this one is a command and not a page: lastSelectedItem_ is left
        // unchanged, and the highlight goes back to it before the new view opens.
        restoreLastSelectedItem();
        showAR();
        return;
    }
    lastSelectedItem_ = bar.activeItem();
    lastSelectedItemIndex_ = tag;
    setTitle(originalTitle_);
    if (auto child = makeChildForTag(tag)) showChildViewController(child);
}

// --- Device location -----------------------------------------------------------------------

void LocationInfoQuboViewController::startUpdatingLocationIfNecessary() {
    // False means that no updates were started, so the page isn't told of a start that didn't
    // happen.
    if (!startUpdatingLocationIfStale()) return;
    if (auto page = mainPage()) page->didStartUpdatingLocation();
}

void LocationInfoQuboViewController::positionManagerDidUpdateToLocationGoodAccuracy(PositionManager& manager,
                                                                                   const platform::Location& location,
                                                                                   bool goodAccuracy) {
    // A position can still arrive after the user has stopped following the device; it must not
    // replace the place chosen by hand.
    if (!skyvelaUserDefaults().boolForKey(kBodyInfoTrackLocationKey)) return;
    // The place is stored before the pages are told, since refreshPlace() is given no location and
    // the main page was created with this same data object.
    quboData_->setLocation(location);
    followDevicePlace();
    if (auto page = mainPage()) page->locationUpdated(location, goodAccuracy);
    if (auto calendar = std::dynamic_pointer_cast<SunCalendarViewController>(current_)) calendar->refreshPlace();
    // Rough positions are shown at once, but updates go on until a good one comes. Only then are
    // they stopped and the data saved, so a rough position isn't saved here.
    if (goodAccuracy) {
        manager.stopUpdatingLocation();
        quboData_->saveUserDefaults();
    }
}

void LocationInfoQuboViewController::positionManagerDidDeniedLocatingPosition(PositionManager&) {
    // The place is cleared before the alert is built, because the alert chooses its text by
    // whether a place is known, and its OK button leads to the picker only when there is none.
    quboData_->setLocation(std::nullopt);
    if (auto page = mainPage()) page->didFailLocatingPosition();
    if (auto calendar = std::dynamic_pointer_cast<SunCalendarViewController>(current_)) calendar->refreshPlace();
    showServicesAlert();
}

void LocationInfoQuboViewController::positionManagerDidTimeoutUpdatingLocation(PositionManager& manager) {
    // Unlike a denial, a timeout leaves the place in quboData_ untouched. The page is told of the
    // failure even if there is no navigation controller to present the alert.
    manager.stopUpdatingLocation();
    auto alert = platform::AlertController::create(std::nullopt, platform::localizedString("location_timeout", "Common"));
    alert->addAction(platform::AlertAction::create(platform::localizedString("button_ok", "Common"),
                                                   platform::AlertActionStyle::Cancel));
    if (auto* nav = navigationController()) nav->presentViewController(alert, true);
    if (auto page = mainPage()) page->didFailLocatingPosition();
}

void LocationInfoQuboViewController::showServicesAlert() {
    const bool known = quboData_->location().has_value();
    auto alert = platform::AlertController::create(
        platform::localizedString("location_denied_error_title", "Common"),
        platform::localizedString(known ? "body_info_location_services_disabled"
                                        : "body_info_location_services_disabled_no_location",
                                  "Common"));
    std::weak_ptr<LocationInfoQuboViewController> weak = sharedAs<LocationInfoQuboViewController>();
    alert->addAction(platform::AlertAction::create(platform::localizedString("button_ok", "Common"),
                                                   platform::AlertActionStyle::Cancel, [weak](platform::AlertAction&) {
                                                       // The place is checked when the button is pressed,
                                                       // not when the alert is built, so a place that
                                                       // arrived meanwhile closes the matter without a
                                                       // picker.
                                                       if (auto s = weak.lock()) s->showLatLonInputViewControllerIfPositionNotSet();
                                                   }));
    alert->addAction(platform::AlertAction::create(platform::localizedString("settings_view_title", "Common"),
                                                   platform::AlertActionStyle::Default,
                                                   [](platform::AlertAction&) { DevicePlatform::openSettings(); }));
    if (auto* nav = navigationController()) nav->presentViewController(alert, true);
    else presentViewController(alert, true);
}

void LocationInfoQuboViewController::showLatLonInputViewControllerIfPositionNotSet() {
    if (quboData_->location()) return;
    // The navigation controller is preferred as the host; without one the screen presents the
    // picker itself.
    if (auto* host = navigationController()) presentPositionPicker(*host);
    else presentPositionPicker(*this);
}

void LocationInfoQuboViewController::bodyInfoPositionPickerViewControllerDidUpdateLocation(
    LocationInfoQuboPositionPickerViewController&, const std::optional<platform::Location>& location, bool autoUpdate) {
    quboData_->setLocation(location);
    // The choice is passed as accurate, because a place from the picker is final and no better
    // position is awaited for it. The location can be empty when the device is to be followed.
    if (auto page = mainPage()) page->locationUpdated(location, true);
    if (auto calendar = std::dynamic_pointer_cast<SunCalendarViewController>(current_)) calendar->refreshPlace();
    // Following the device from now on: start the updates here. The screen does not always
    // appear again when the picker closes (a form sheet on a tablet leaves it on screen).
    if (autoUpdate) startUpdatingLocationIfNecessary();
}

// --- Answers of the main page --------------------------------------------------------------

void LocationInfoQuboViewController::locationInfoQuboMainInfoViewControllerDidChangeToMjdDate(platform::ViewController&,
                                                                                             double mjd) {
    // The number is passed on unchanged, including the -1.0 that the settings screen sends when no
    // date is fixed.
    quboData_->setCurrentMjd(mjd);
}

void LocationInfoQuboViewController::viewControllerDidSelectDate(platform::ViewController&, platform::Date date) {
    // The date is stored before the tab switch, because selecting the info tab creates a new main
    // page from quboData_. Without a tab bar only the date is stored.
    quboData_->setCurrentDate(date);
    if (!tabBar_) return;
    for (const auto& item : tabBar_->items()) {
        if (item->tag() == kTagInfo) {
            tabBar_->setActiveItem(item);
            tabBarDidSelectItem(*tabBar_, *item);
            return;
        }
    }
}

// --- Time zone -----------------------------------------------------------------------------

void LocationInfoQuboViewController::timeZoneDidUpdate() {
    if (auto page = mainPage()) {
        // The settings view is refreshed along with the page because its date row shows the time
        // and the GMT offset.
        page->refreshSettingsViewIfVisible();
        page->timeZoneUpdated();
    }
}

// --- Sharing -------------------------------------------------------------------------------

void LocationInfoQuboViewController::preShowActionSheet() {
    // The bar is blocked so that no second tap arrives while the sheet is prepared.
    // showActionSheetWithImage unblocks it, so a caller that starts here must also reach that
    // method, or the tabs stay dead.
    if (tabBar_) tabBar_->setUserInteractionEnabled(false);
    showActionSheetWithImage(nullptr);
}

void LocationInfoQuboViewController::showActionSheetWithImage(std::shared_ptr<platform::Image> image) {
    if (tabBar_) tabBar_->setUserInteractionEnabled(true);
    // The item is remembered before the highlight is cleared below; it is both the popover's
    // anchor and the item to highlight again.
    activityControllerTabBarItem_ = tabBar_ ? tabBar_->activeItem() : nullptr;
    if (image) {
        screenshot_ = std::move(image);
    } else {
        // The highlight is taken off just for the screenshot, so that the picture doesn't show the
        // action tab as selected.
        if (tabBar_) tabBar_->setActiveItem(nullptr);
        screenshot_ = DevicePlatform::screenshot();
        if (tabBar_ && activityControllerTabBarItem_) tabBar_->setActiveItem(activityControllerTabBarItem_);
    }
    auto self = sharedAs<LocationInfoQuboViewController>();
    PlaceShare share;
    share.screenshot = screenshot_;
    share.facebookText = shareFacebookText();
    share.twitterText = shareTwitterText();
    share.mail = std::static_pointer_cast<CustomMailActivityDelegate>(self);
    // The planner entry is offered only with the main page on screen, since the event's title
    // comes from that page. The coordinate is filled in only when a place is known.
    if (auto page = mainPage()) {
        share.planner = std::static_pointer_cast<CustomSendToPlannerActivityDelegate>(self);
        share.eventTitle = page->titleForCalendarEvent();
        share.eventDate = quboData_->currentDate();
        if (quboData_->location()) share.eventCoordinate = quboData_->location()->coordinate;
    }
    activityController_ = placeShareSheet(share);
    // On a big screen the sheet appears as a popover and needs an item to hang from; on a small
    // one no anchor is set.
    if (DevicePlatform::hasBigScreen() && tabBar_ && activityControllerTabBarItem_) {
        tabBar_->hangPopoverFromItem(*activityController_, *activityControllerTabBarItem_, view());
    }
    // This object owns the activity controller and the controller owns the handler, so a strong
    // pointer in the handler would keep both alive in a cycle.
    std::weak_ptr<LocationInfoQuboViewController> weak = self;
    activityController_->setCompletionWithItemsHandler(
        [weak](std::optional<std::string>, bool, const std::vector<platform::ActivityItem>&, const std::optional<platform::Error>&) {
            // The handler ignores its arguments, so the cleanup is the same whether the user
            // shared something, cancelled or met an error.
            if (auto s = weak.lock()) {
                s->activityController_.reset();
                s->activityControllerTabBarItem_.reset();
                s->restoreLastSelectedItem();
            }
        });
    presentViewController(activityController_, true);
}

void LocationInfoQuboViewController::performMailActivity(CustomMailActivity&) {
    // The picture was taken when the sheet was opened, before the sheet itself covered the screen.
    // It is released after use, and the next sheet sets a new one.
    SharerManager::sharedInstance().shareByEmailWithSubject(shareEmailSubjectText(), "", screenshot_, this);
    screenshot_.reset();
}

void LocationInfoQuboViewController::performSendToPlannerActivity(CustomSendToPlannerActivity&) {
    // The date is read when the activity runs, from the same data that filled eventDate for the
    // sheet.
    toggleToPlannerWithDate(quboData_->currentDate());
}

}  // namespace skyvela
