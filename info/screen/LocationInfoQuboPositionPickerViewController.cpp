/*
 * Lets the user choose between following the device and a fixed place, using a two-row table (a
 * switch and the coordinate fields) and an address search with a results table of its own. Both
 * tables share the same data source and delegate methods, which tell them apart with
 * isSearchTable(). A search result is written into the coordinate fields and takes the same path
 * as a typed place, doButtonAction(): validate, compare with what is stored, store, tell the
 * delegate, close. The switch changes memory only, so leaving by another way keeps the stored
 * choice. followingDevice() decides whether the search bar shows and the fields can be edited.
 */
#include "info/screen/LocationInfoQuboPositionPickerViewController.h"

#include "info/screen/InfoScreenView.h"

#include <algorithm>
#include <cstdio>

#include "core/geo/ColorConstants.h"
#include "core/geo/LocationManagerSkyvela.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationArchive.h"
#include "info/LocationInfoQuboData.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/PlannerPlaceSearch.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

// The coordinate view is made first, because viewWillAppear() uses it without a check. refreshUI()
// comes last, because it does nothing until the search bar exists.
void LocationInfoQuboPositionPickerViewController::viewDidLoad() {
    auto& defaults = skyvelaUserDefaults();
    // A working copy: the switch changes this member, and the stored flag is written only in
    // doButtonAction().
    autoupdatePosition_ = defaults.boolForKey(kBodyInfoTrackLocationKey);
    ensureCoordinateView();
    // The screen owns the button and the button holds the closure, so a shared pointer captured
    // here would form a cycle and keep the screen alive.
    std::weak_ptr<LocationInfoQuboPositionPickerViewController> weak = sharedAs<LocationInfoQuboPositionPickerViewController>();
    doneButton_ = platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem& item) {
        if (auto s = weak.lock()) s->doButtonAction(&item);
    });
    navigationItem().setRightBarButtonItem(doneButton_);
    view()->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    SVTableViewController::viewDidLoad();
    // Loaded even when the device is followed, so the fields have a place to show if the user
    // turns the switch off. With nothing stored, location_ stays empty.
    if (const auto data = defaults.dataForKey(kBodyInfoLocationKey)) location_ = LocationArchive::locationFromData(*data);
    setTitle(platform::localizedString("position_picker_title", "Ephemeris"));
    logInfoScreenView("Body info position picker");

    auto self = sharedAs<LocationInfoQuboPositionPickerViewController>();
    searchQueue_ = std::make_shared<platform::OperationQueue>("position picker search");
    searchQueue_->setMaxConcurrentOperationCount(1);
    // Starts just above the view's top edge, from y = -62 to 0. refreshUI() slides it to y = 0
    // when the search is to show.
    searchBar_ = SVSearchBar::create({0, -kSearchBarHeight, view()->bounds().size.width, kSearchBarHeight});
    searchBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    searchBar_->setPlaceholderText(platform::localizedString("planner_search_address", "Ephemeris"));
    view()->addSubview(searchBar_);
    searchDisplay_ = SVSearchDisplayController::create(searchBar_, self);
    searchDisplay_->setDelegate(std::static_pointer_cast<SVSearchDisplayControllerDelegate>(self));
    searchDisplay_->setTableViewDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    searchDisplay_->setTableViewDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    refreshUI(false);
}

// Moves the bar and the table together: following the device gives bar y = -62 and top offset 0, a
// fixed place gives y = 0 and offset 62, so the first row starts right below the bar.
void LocationInfoQuboPositionPickerViewController::refreshUI(bool animated) {
    if (!searchBar_) return;
    searchShown_ = !followingDevice();
    const double width = view()->bounds().size.width;
    auto apply = [this, width] {
        searchBar_->setFrame({0, searchShown_ ? 0 : -kSearchBarHeight, width, kSearchBarHeight});
        setTopOffset(searchShown_ ? kSearchBarHeight : 0);
        layoutViews();
    };
    if (animated) platform::View::animate(0.3, apply);
    else apply();
}

// Compares addresses, not contents. Before the search controller exists the answer is false, so a
// table asking that early is treated as the picker's own.
bool LocationInfoQuboPositionPickerViewController::isSearchTable(const platform::TableView& tv) const {
    return searchDisplay_ && searchDisplay_->searchResultsTableView().get() == &tv;
}

// Returns a copy, so the lock is released before the caller uses the items.
std::vector<platform::MapItem> LocationInfoQuboPositionPickerViewController::mapItems() const {
    std::lock_guard<std::mutex> lock(mapItemsLock_);
    return mapItems_;
}

// Runs when the search text changes. The old results go at once, so places found for the former
// text cannot be chosen while the new search is under way.
bool LocationInfoQuboPositionPickerViewController::searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) {
    {
        std::lock_guard<std::mutex> lock(mapItemsLock_);
        mapItems_.clear();
    }
    // The results cover the picker's own rows.
    if (auto results = searchDisplay_->searchResultsTableView()) results->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    searchDisplay_->setIsSearching(true);
    // Drops the searches that have not started yet. One already posted to the main loop still
    // runs, but inverseGeocodeString() cancels it when the next one arrives.
    searchQueue_->cancelAllOperations();
    std::weak_ptr<LocationInfoQuboPositionPickerViewController> weak = sharedAs<LocationInfoQuboPositionPickerViewController>();
    // The queue only starts the search: the search object is made and swapped on the main loop.
    searchQueue_->addOperation([weak, text] {
        platform::RunLoop::main().post([weak, text] {
            if (auto s = weak.lock()) s->inverseGeocodeString(text);
        });
    });
    return true;
}

// Looks up places by text, in spite of its name. localSearch_ is touched here without a lock,
// which is why the queue posts this call to the main loop.
void LocationInfoQuboPositionPickerViewController::inverseGeocodeString(const std::string& text) {
    if (localSearch_) localSearch_->cancel();
    localSearch_ = makePlaceSearch();
    std::weak_ptr<LocationInfoQuboPositionPickerViewController> weak = sharedAs<LocationInfoQuboPositionPickerViewController>();
    auto search = localSearch_;
    // The closure holds its own search, so the object outlives its replacement in localSearch_ and
    // the comparison is sound: an answer from a search that has been replaced, or has already
    // finished, is ignored.
    search->search(text, [weak, search](const std::vector<platform::MapItem>& items, const std::optional<platform::Error>& error) {
        auto s = weak.lock();
        if (!s || s->localSearch_ != search) return;
        s->searchDidFinish(items, error);
    });
}

// Stores the results before the table is reloaded, since the row count and the cells are read from
// mapItems_. After an error the list is left as it was, emptied when the text changed.
void LocationInfoQuboPositionPickerViewController::searchDidFinish(const std::vector<platform::MapItem>& items,
                                                                   const std::optional<platform::Error>& error) {
    localSearch_.reset();
    if (error) {
        std::fprintf(stderr, "Search Request Error: %s\n", error->localizedDescription.c_str());
    } else {
        std::lock_guard<std::mutex> lock(mapItemsLock_);
        mapItems_ = items;
    }
    // A failed search ends the searching state too: the results table then shows no rows.
    searchDisplay_->setIsSearching(false);
    searchDisplay_->reloadTable();
}

// The picker's own table has two fixed rows: 0 is the follow switch, 1 the coordinate fields.
int LocationInfoQuboPositionPickerViewController::tableViewNumberOfRowsInSection(platform::TableView& tv, int) {
    if (!isSearchTable(tv)) return 2;
    std::lock_guard<std::mutex> lock(mapItemsLock_);
    return static_cast<int>(mapItems_.size());
}

void LocationInfoQuboPositionPickerViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                                  const platform::IndexPath& path) {
    if (isSearchTable(tv)) didSelectSearchRowAtIndexPath(path);
}

// Copies the item out under the lock and lets go before touching any view. A row outside the
// current list, for instance one tapped just as the list was cleared, does nothing.
void LocationInfoQuboPositionPickerViewController::didSelectSearchRowAtIndexPath(const platform::IndexPath& path) {
    std::optional<platform::MapItem> item;
    {
        std::lock_guard<std::mutex> lock(mapItemsLock_);
        if (path.row >= 0 && path.row < static_cast<int>(mapItems_.size())) item = mapItems_[path.row];
    }
    if (!item) return;
    platform::Location place;
    place.coordinate = item->coordinate;
    place.timestamp = platform::Date::now();
    location_ = place;
    // validateValues() takes the place from the fields, not from location_, so the found place has
    // to be in them before doButtonAction() runs.
    coordinateView_->setCoordinate(place.coordinate);
    searchDisplay_->hideSearchView();
    // Choosing a result also confirms it: the place is stored and the picker closes, as with the
    // Done button but with no sender.
    doButtonAction(nullptr);
}

void LocationInfoQuboPositionPickerViewController::viewWillAppear(bool animated) {
    SVTableViewController::viewWillAppear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    // Clears earlier registrations first, so appearing twice without disappearing in between does
    // not handle each keyboard notification twice.
    center.removeObserver(this);
    if (!DevicePlatform::viewInsidePopoverView(*view())) {
        std::weak_ptr<LocationInfoQuboPositionPickerViewController> weak =
            sharedAs<LocationInfoQuboPositionPickerViewController>();
        center.addObserver(this, platform::Window::kKeyboardDidShowNotification, [weak](const platform::Notification& n) {
            if (auto s = weak.lock()) s->keyboardDidShow(n);
        });
        center.addObserver(this, platform::Window::kKeyboardWillHideNotification, [weak](const platform::Notification& n) {
            if (auto s = weak.lock()) s->keyboardWillHide(n);
        });
    }
    // Puts the held place in the fields at each appearance, replacing what was typed there but not
    // confirmed.
    if (location_) coordinateView_->setCoordinate(location_->coordinate);
    tableView()->reloadData();
}

void LocationInfoQuboPositionPickerViewController::viewWillDisappear(bool animated) {
    SVTableViewController::viewWillDisappear(animated);
    if (searchDisplay_) searchDisplay_->screenWillDisappear();
}

void LocationInfoQuboPositionPickerViewController::viewDidDisappear(bool animated) {
    SVTableViewController::viewDidDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Example: a table 600 high, unscrolled, no top inset, keyboard 300, so 0 to 300 is visible. A
// field at y = 350, 30 high, gives a frame from 414 to 444, outside that part. Extended by 300 it
// ends at 744, the table scrolls by 144, and the frame ends at 444 - 144 = 300, right at the
// keyboard's edge.
void LocationInfoQuboPositionPickerViewController::keyboardDidShow(const platform::Notification& notification) {
    const auto it = notification.userInfo.find(platform::Window::kKeyboardFrameEndKey);
    if (it == notification.userInfo.end() || !tableView()) return;
    const auto* height = it->second.valueForKey("height");
    platform::TableView& table = *tableView();
    platform::EdgeInsets insets = table.contentInset();
    insets.bottom = height ? height->doubleValue() : 0;
    table.setContentInset(insets);
    const auto field = coordinateView_ ? coordinateView_->activeField() : nullptr;
    if (!field) return;
    // The field with room below it, in the table's content: scrolled into view when the part of
    // the table above the keyboard does not show it whole.
    platform::Rect frame = field->convertRect(field->bounds(), &table);
    frame.origin.y += 64;
    platform::Rect visible = table.bounds();
    visible.origin.y += insets.top;
    // Insets larger than the table would give a negative height; zero makes the visible part empty
    // instead.
    visible.size.height = std::max(0.0, visible.size.height - insets.top - insets.bottom);
    if (visible.contains(frame)) return;
    // Scrolling a rectangle into the bounds: extended by the keyboard's height, its field part
    // lands above the keyboard.
    frame.size.height += insets.bottom;
    table.scrollRectToVisible(frame, true);
}

// Takes back only the bottom inset that keyboardDidShow() set; the other insets keep their values.
void LocationInfoQuboPositionPickerViewController::keyboardWillHide(const platform::Notification&) {
    if (!tableView()) return;
    platform::EdgeInsets insets = tableView()->contentInset();
    insets.bottom = 0;
    tableView()->setContentInset(insets);
}

// Can be called at any time and as often as needed: the view is made once and then kept. Its size
// here is provisional, as the cell sets the frame when it takes the view in.
void LocationInfoQuboPositionPickerViewController::ensureCoordinateView() {
    if (coordinateView_) return;
    coordinateView_ = SVCoordinateInputView::create({0, 0, 320, 200});
    coordinateView_->setSelectedCoordFormat(
        static_cast<unsigned long>(skyvelaUserDefaults().integerForKey(kLatLonFormatKey)));
    // Set after the format, so restoring the stored format cannot call back into this screen,
    // which would store it again and reload the table.
    coordinateView_->setDelegate(std::static_pointer_cast<SVCoordinateInputViewDelegate>(
        sharedAs<LocationInfoQuboPositionPickerViewController>()));
}

// The user's wish and the permission together. With the wish on but location services unavailable
// this is false, and the screen behaves as for a fixed place while autoupdatePosition_ stays true.
bool LocationInfoQuboPositionPickerViewController::followingDevice() const {
    return autoupdatePosition_ && LocationManagerSkyvela::locationServicesEnabledOrAuthorized();
}

// Result rows get no height from here. The table may ask before the fields were needed elsewhere,
// hence the call that makes sure they exist.
std::optional<double> LocationInfoQuboPositionPickerViewController::tableViewHeightForRowAtIndexPath(platform::TableView& tv,
                                                                                                   const platform::IndexPath& path) {
    if (isSearchTable(tv)) return std::nullopt;
    ensureCoordinateView();
    return path.row == 0 ? 64.0 : coordinateView_->minHeight();
}

std::shared_ptr<platform::TableViewCell> LocationInfoQuboPositionPickerViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    if (isSearchTable(tv)) {
        auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("SearchCell"));
        if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "SearchCell");
        const auto items = mapItems();
        // The list may have been cleared or replaced since the table counted its rows; such a cell
        // is left without new text instead of reading past the end.
        if (path.row < static_cast<int>(items.size())) {
            cell->textLabel()->setText(items[path.row].name);
            cell->detailTextLabel()->setText(items[path.row].subtitle);
        }
        cell->textLabel()->setLineBreakMode(platform::LineBreakMode::TruncateTail);
        cell->detailTextLabel()->setLineBreakMode(platform::LineBreakMode::TruncateTail);
        cell->imageView()->setImage(platform::Image::named("findIcon"));
        return cell;
    }
    if (path.row == 0) {
        auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "AutoupdatePositionSwitchCellId");
        cell->textLabel()->setText(platform::localizedString("body_info_autoupdate_position", "Ephemeris"));
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        auto sw = KTSwitch::create();
        // Shows the effective state, not the wish: without permission the switch is off even when
        // autoupdatePosition_ is true.
        sw->setOn(followingDevice(), false);
        std::weak_ptr<LocationInfoQuboPositionPickerViewController> weak = sharedAs<LocationInfoQuboPositionPickerViewController>();
        sw->addAction(platform::ControlEvents::ValueChanged, [weak](platform::Control& c) {
            if (auto s = weak.lock()) s->positionSwitchChanged(static_cast<KTSwitch&>(c).isOn());
        });
        cell->setAccessoryView(sw);
        return cell;
    }
    ensureCoordinateView();
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "TextCellId");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    // There is one coordinate view for the life of the screen. Each reload makes a new cell and
    // moves the view into it, so what is typed is not lost with the old cell.
    coordinateView_->removeFromSuperview();
    coordinateView_->setFrame({0, 0, cell->contentView()->bounds().size.width, coordinateView_->minHeight()});
    coordinateView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    cell->contentView()->addSubview(coordinateView_);
    cell->setDisabled(followingDevice());
    cell->setUserInteractionEnabled(!followingDevice());
    return cell;
}

// The format is stored at once, without waiting for Done. The reload makes the table ask for the
// row's height again, which comes from minHeight().
void LocationInfoQuboPositionPickerViewController::svCoordinateInputViewDidChangeCoordinateFormat(SVCoordinateInputView& v) {
    auto& defaults = skyvelaUserDefaults();
    defaults.setInteger(static_cast<long>(v.selectedCoordFormat()), kLatLonFormatKey);
    defaults.synchronize();
    tableView()->reloadData();
}

// With permission, the reload enables or disables the fields and refreshUI() slides the search bar
// in or out. Without it, autoupdatePosition_ is left alone and turning the switch on only brings a
// message.
void LocationInfoQuboPositionPickerViewController::positionSwitchChanged(bool on) {
    if (LocationManagerSkyvela::locationServicesEnabledOrAuthorized()) {
        autoupdatePosition_ = on;
        tableView()->reloadData();
        refreshUI(true);
        return;
    }
    if (on) {
        MessageView::showMessageWithTitle(platform::localizedString("location_denied_error_title", "Common"),
                                          platform::localizedString("location_denied_error_message_ios", "Common"),
                                          navigationController());
        tableView()->reloadData();  // the switch shows off again
    }
}

// Limits each value by itself: 89.5, -179 becomes 84, -178, while 48.85, 2.35 is unchanged.
platform::LocationCoordinate2D LocationInfoQuboPositionPickerViewController::checkCoordinatesBounds(platform::LocationCoordinate2D c) {
    c.latitude = std::clamp(c.latitude, -kMaxLatitude, kMaxLatitude);
    c.longitude = std::clamp(c.longitude, -kMaxLongitude, kMaxLongitude);
    return c;
}

// True means doButtonAction() may go on: either the device is followed and the fields do not
// matter, or location_ now holds the typed place. On false, location_ is untouched and an alert is
// up.
bool LocationInfoQuboPositionPickerViewController::validateValues() {
    if (followingDevice()) return true;
    const platform::LocationCoordinate2D typed = coordinateView_->coordinate();
    if (!platform::locationCoordinate2DIsValid(typed)) {
        unsigned long index = 0;
        const bool latitudeWrong = coordinateView_->isLatitudeValidWithErrorAtIndex(&index);
        bool longitudeWrong = false;
        if (!latitudeWrong) longitudeWrong = coordinateView_->isLongitudeValidWithErrorAtIndex(&index);
        auto alert = platform::AlertController::create(platform::localizedString("validate_error_title", "Common"),
                                                       platform::localizedString(latitudeWrong ? "latitude_error" : "longitude_error",
                                                                                 "Common"));
        alert->addAction(platform::AlertAction::create(platform::localizedString("button_ok", "Common"),
                                                       platform::AlertActionStyle::Cancel));
        presentViewController(alert, true);
        if (latitudeWrong) coordinateView_->setFocusOnLatitudeAtIndex(index);
        else if (longitudeWrong) coordinateView_->setFocusOnLongitudeAtIndex(index);
        return false;
    }
    platform::Location place;
    // Limited only after the validity check, so a valid latitude of 86 is accepted and kept as 84,
    // without an alert.
    place.coordinate = checkCoordinatesBounds(typed);
    place.timestamp = platform::Date::now();
    location_ = place;
    return true;
}

// The old flag and place are read before anything is written, since the comparisons below need
// them. A failed validation returns with the stored choice unchanged and the screen still open.
void LocationInfoQuboPositionPickerViewController::doButtonAction(platform::BarButtonItem* sender) {
    doneButtonTapped_ = sender && sender == doneButton_.get();
    auto& defaults = skyvelaUserDefaults();
    const bool oldTracking = defaults.boolForKey(kBodyInfoTrackLocationKey);
    const auto storedData = defaults.dataForKey(kBodyInfoLocationKey);
    const auto stored = storedData ? LocationArchive::locationFromData(*storedData) : std::nullopt;
    if (!validateValues()) return;
    bool placeChanged = false;
    const bool following = followingDevice();
    if (following) {
        defaults.setBool(true, kBodyInfoTrackLocationKey);
    } else {
        // Reached also when the wish is on but location services are unavailable: the wish is
        // stored as it is, next to the typed place.
        defaults.setBool(autoupdatePosition_, kBodyInfoTrackLocationKey);
        // With nothing stored every typed place is new, 0, 0 included.
        const bool differs = !stored || stored->coordinate.latitude != location_->coordinate.latitude ||
                             stored->coordinate.longitude != location_->coordinate.longitude;
        if (differs) {
            defaults.setObject(platform::PlistValue(LocationArchive::archivedDataWithLocation(*location_)), kBodyInfoLocationKey);
            // The stored placemark was for the former place and must not be shown with the new
            // one.
            defaults.removeObjectForKey(kBodyInfoPlacemarkKey);
            placeChanged = true;
        }
    }
    const bool trackingChanged = oldTracking != defaults.boolForKey(kBodyInfoTrackLocationKey);
    if (trackingChanged) defaults.removeObjectForKey(kBodyInfoPlacemarkKey);
    defaults.synchronize();
    // Keeps the screen alive to the end of the method, even if the delegate or the closing below
    // lets go of it.
    auto self = sharedAs<LocationInfoQuboPositionPickerViewController>();
    if (trackingChanged || placeChanged) {
        // An empty place is how the delegate learns that the device is to be followed.
        if (following) location_.reset();
        if (auto d = delegate_.lock()) d->bodyInfoPositionPickerViewControllerDidUpdateLocation(*this, location_, autoupdatePosition_);
    }
    auto* nav = navigationController();
    // As the first screen of its navigation controller the picker was presented, so the whole
    // controller is dismissed; pushed on top of others, it is only popped.
    if (nav && !nav->viewControllers().empty() && nav->viewControllers().front().get() == this) {
        nav->dismissViewController(true);
    } else if (nav) {
        nav->popViewController(true);
    }
}

}  // namespace skyvela
