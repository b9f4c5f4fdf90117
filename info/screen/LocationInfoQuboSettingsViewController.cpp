/*
 * Shows two rows, the place and the date with time and zone, and opens a picker for each. A
 * picker's answer comes back through a delegate callback, is stored here, redraws the table and is
 * passed on through delegate_. An empty currentDate_ means the clock is followed, so a date exists
 * just when the user fixed one. Place names come from an asynchronous reverse geocode whose result
 * is also archived in the user defaults, where viewDidLoad looks before it asks again. The place
 * should be set before the view loads, because viewDidLoad starts no lookup without one.
 */
#include "info/screen/LocationInfoQuboSettingsViewController.h"

#include <iostream>

#include "core/astro/CachedCalendar.h"
#include "core/astro/DateEphemeris.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/Formatters.h"
#include "core/geo/LocationManagerSkyvela.h"
#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "info/LocationArchive.h"
#include "info/LocationInfoQuboData.h"
#include "info/LocationInfoQuboGeocoding.h"
#include "info/screen/LocationInfoQuboDateTimePicker.h"
#include "info/screen/LocationInfoQuboPositionPickerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/foundation/Bundle.h"
#include "ui/SVTableViewCell.h"
#include "ui/TimeZoneString.h"
#include "ui/UIColor.h"

namespace skyvela {

void applyWorkingTimeZone(const platform::TimeZone& zone) { Formatters::sharedInstance().setTimeZone(zone); }

LocationInfoQuboSettingsViewController::~LocationInfoQuboSettingsViewController() {
    // A lookup may still be running when the screen goes away. Its callback holds just a weak
    // pointer, so cancelling saves work and isn't needed to keep the callback valid.
    if (geocoder_) geocoder_->cancelGeocode();
}

platform::Date LocationInfoQuboSettingsViewController::currentDate() const {
    // With no fixed date each call reads the clock again, so two calls can return different
    // instants. Callers that need one consistent moment keep the result in a local.
    return currentDate_ ? *currentDate_ : platform::Date::now();
}

void LocationInfoQuboSettingsViewController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    setTitle(platform::localizedString("settings_view_title", "Common"));
    if (!location_) return;
    const auto stored = skyvelaUserDefaults().dataForKey(kBodyInfoPlacemarkKey);
    const auto placemark = stored ? LocationArchive::placemarkFromData(*stored) : std::nullopt;
    // The archived name is reused only if it carries a location close to the current place. A
    // distance of 50.0 still counts as the same place, while 50.1 starts a new lookup. Missing or
    // unreadable data leaves placemark empty and also leads to the lookup.
    if (placemark && placemark->location &&
        LocationInfoQuboGeocoding::distanceBetween(placemark->location->coordinate, location_->coordinate) <= 50.0) {
        placemark_ = placemark;
    } else {
        reverseGeocode();
    }
}

void LocationInfoQuboSettingsViewController::didReceiveMemoryWarning() {
    SVTableViewController::didReceiveMemoryWarning();
}

void LocationInfoQuboSettingsViewController::setLocation(std::optional<platform::Location> location) {
    // Only a change from one known place to different coordinates counts as a move. The first
    // place set, or clearing the place, starts no lookup here; the first one is handled by
    // viewDidLoad. The comparison has to come before location_ is overwritten.
    const bool moved = location_ && location &&
                       (location_->coordinate.latitude != location->coordinate.latitude ||
                        location_->coordinate.longitude != location->coordinate.longitude);
    location_ = std::move(location);
    if (moved) reverseGeocode();
}

void LocationInfoQuboSettingsViewController::reloadData() {
    // Callbacks can ask for a redraw when there is no table view, hence the check.
    if (tableView()) tableView()->reloadData();
}

void LocationInfoQuboSettingsViewController::reverseGeocode() {
    if (!location_) return;
    // A new request replaces the previous one. Without the cancel, a late answer for the former
    // place could overwrite the name of the new one.
    if (geocoder_) geocoder_->cancelGeocode();
    geocoder_ = LocationInfoQuboGeocoding::makeGeocoder();
    if (!geocoder_) return;
    // The callback may run after the screen was closed. A weak pointer neither keeps the screen
    // alive for the answer nor leaves a dangling one.
    std::weak_ptr<LocationInfoQuboSettingsViewController> weak = sharedAs<LocationInfoQuboSettingsViewController>();
    geocoder_->reverseGeocodeLocation(
        *location_, [weak](const std::vector<platform::Placemark>& placemarks, const std::optional<platform::Error>& error) {
            // A failed lookup is logged even if the screen is gone, and leaves both placemark_ and
            // the archived name as they were.
            if (error) {
                std::clog << "Geocode failed with error: " << error->localizedDescription << "\n";
                return;
            }
            auto s = weak.lock();
            if (!s || placemarks.empty()) return;
            // The first placemark is taken as the name of the place. It is shown first and then
            // archived under the key that viewDidLoad reads, so the next visit to a nearby place
            // needs no request.
            s->placemark_ = placemarks.front();
            s->reloadData();
            auto& d = skyvelaUserDefaults();
            d.setObject(platform::PlistValue(LocationArchive::archivedDataWithPlacemark(placemarks.front())),
                        kBodyInfoPlacemarkKey);
            d.synchronize();
        });
}

std::string LocationInfoQuboSettingsViewController::locationDetailText() const {
    return location_ ? LocationUtils::latLonStringWithCoordinate(location_->coordinate) : "";
}

std::string LocationInfoQuboSettingsViewController::dateDetailText() const {
    // The date is taken once, so the day, the time and the GMT offset describe the same instant
    // even while the clock is followed. The offset is asked for that date because it can differ
    // between summer and winter.
    const platform::Date date = currentDate();
    const auto& f = Formatters::sharedInstance();
    return f.shortDateFormatter().stringFromDate(date) + " " + f.shortTimeFormatter().stringFromDate(date) + " (" +
           TimeZoneString::gmtOffsetStringValueForDate(platform::TimeZone::defaultTimeZone(), date) + ")";
}

std::shared_ptr<platform::TableViewCell> LocationInfoQuboSettingsViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    // The cast gives null both when no cell is waiting for reuse and when the cell has another
    // type; either way a new one is made. Style and texts are set on each pass, so a reused cell
    // keeps nothing from its former row.
    auto reused = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier(kCellId));
    auto cell = reused ? reused : SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, kCellId);
    cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
    cell->detailTextLabel()->setFont(platform::Font::systemFont(18));
    cell->setShowDisclosureIndicator(true);
    if (path.row == 0) {
        cell->textLabel()->setText(platform::localizedString("body_info_location", "Ephemeris"));
        cell->detailTextLabel()->setText(locationDetailText());
    } else {
        cell->textLabel()->setText(platform::localizedString("date_picker_date", "Ephemeris"));
        cell->detailTextLabel()->setText(dateDetailText());
    }
    return cell;
}

void LocationInfoQuboSettingsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                             const platform::IndexPath& path) {
    tv.deselectRowAtIndexPath(path, true);
    // The row order must match tableViewCellForRowAtIndexPath, where row 0 is the place and the
    // other row the date.
    if (path.row == 0) showPositionPicker();
    else showDateTimePicker();
}

void LocationInfoQuboSettingsViewController::showDateTimePicker() {
    auto picker = LocationInfoQuboDateTimePicker::create();
    picker->setDate(currentDate());
    // The picker gets a real instant from currentDate() in either case, so this flag is what tells
    // it whether that instant is fixed or just the present clock time.
    picker->setAutoupdateDate(!currentDate_.has_value());
    picker->setAutodetectTimeZone(skyvelaUserDefaults().boolForKey(kBodyInfoAutoTimezoneKey));
    picker->setTimeZone(platform::TimeZone::defaultTimeZone());
    picker->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(sharedAs<LocationInfoQuboSettingsViewController>()));
    if (auto* nav = navigationController()) nav->pushViewController(picker, true);
}

void LocationInfoQuboSettingsViewController::showPositionPicker() {
    auto picker = LocationInfoQuboPositionPickerViewController::create();
    picker->setDelegate(std::static_pointer_cast<BodyInfoPositionPickerViewControllerDelegate>(
        sharedAs<LocationInfoQuboSettingsViewController>()));
    if (auto* nav = navigationController()) nav->pushViewController(picker, true);
}

void LocationInfoQuboSettingsViewController::viewControllerDidCloseWithDone(platform::ViewController& viewController, bool done) {
    // Closing without done drops the picker's values, and the cast ignores any other kind of
    // controller that reports to this delegate method.
    auto* picker = dynamic_cast<LocationInfoQuboDateTimePicker*>(&viewController);
    if (!picker || !done) return;
    LocationInfoQuboDateTimeChoice choice;
    choice.autoupdateDate = picker->autoupdateDate();
    choice.date = picker->date();
    choice.autodetectTimeZone = picker->autodetectTimeZone();
    choice.timeZone = picker->timeZone();
    dateTimePickerDidClose(true, choice);
}

void LocationInfoQuboSettingsViewController::dateTimePickerDidClose(bool done, const LocationInfoQuboDateTimeChoice& choice) {
    if (!done) return;
    // 1. The instant.
    const std::optional<platform::Date> newDate =
        choice.autoupdateDate ? std::nullopt : std::optional<platform::Date>(choice.date);
    // The date counts as changed when it goes from following the clock to fixed, from fixed to
    // following, or from one fixed instant to another. Following before and after is no change,
    // although the clock has moved on, so the delegate isn't told.
    const bool changed = newDate.has_value() != currentDate_.has_value() ||
                         (newDate && currentDate_ && !(*newDate == *currentDate_));
    currentDate_ = newDate;
    auto delegate = delegate_.lock();
    if (changed && delegate) {
        // The call carries a plain number, so -1.0 is sent when no date is fixed.
        delegate->locationInfoQuboMainInfoViewControllerDidChangeToMjdDate(
            *this, newDate ? DateEphemeris::modifiedJulianDay(*newDate) : -1.0);
    }
    // 2.-4. The zone choices.
    auto& defaults = skyvelaUserDefaults();
    // Both old values must be read before the writes below, since they decide whether a zone is
    // applied and which call the delegate gets.
    const bool oldFlag = defaults.boolForKey(kBodyInfoAutoTimezoneKey);
    const std::string oldName = defaults.stringForKey(kBodyInfoTimezoneKey).value_or("");
    defaults.setBool(choice.autodetectTimeZone, kBodyInfoAutoTimezoneKey);
    bool manualZoneChanged = false;
    if (!choice.autodetectTimeZone && choice.timeZone.name() != oldName) {
        defaults.setObject(platform::PlistValue(choice.timeZone.name()), kBodyInfoTimezoneKey);
        applyWorkingTimeZone(choice.timeZone);
        manualZoneChanged = true;
    }
    defaults.synchronize();
    reloadData();
    // 5. The automatic flag; a manual zone moves the day window too (it would otherwise describe
    // the day in the previous zone until the next day change).
    if (oldFlag != choice.autodetectTimeZone && delegate) {
        delegate->locationInfoQuboMainInfoViewControllerDidChangeAutoTimeZone(*this, choice.autodetectTimeZone);
    } else if (manualZoneChanged) {
        // The cast gives null if the delegate is gone or isn't the main page, so the call is then
        // left out.
        if (auto page = std::dynamic_pointer_cast<LocationInfoQuboMainViewController>(delegate)) page->timeZoneUpdated();
    }
}

void LocationInfoQuboSettingsViewController::positionPickerDidUpdateLocation(const std::optional<platform::Location>& location,
                                                                            bool autoUpdate) {
    // The name belongs to the former place, so it is dropped and the row redrawn before anything
    // else happens.
    placemark_.reset();
    reloadData();
    // While the device is followed and its services are usable, location_ isn't replaced by the
    // picker's value, which may be empty. Otherwise the chosen place is taken over, and
    // setLocation looks up its name if the coordinates moved.
    if (!autoUpdate || !LocationManagerSkyvela::locationServicesEnabledOrAuthorized()) {
        setLocation(location);
        reloadData();
    }
    if (auto d = delegate_.lock()) d->locationInfoQuboMainInfoViewControllerDidChangeToLocation(*this, location, autoUpdate);
}

}  // namespace skyvela
