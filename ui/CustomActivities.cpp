// The bodies of the application's share-sheet entries.
#include <string>

#include "core/geo/LocationUtils.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/services/Analytics.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/ui/Application.h"
#include "platform/ui/Pasteboard.h"
#include "ui/CommonText.h"
#include "ui/CustomAddToCalendarCoordinate.h"
#include "ui/CustomCopyCoordinate.h"
#include "ui/CustomMailActivity.h"
#include "ui/CustomMapsExportActivity.h"
#include "ui/CustomOpenInSafariActivity.h"
#include "ui/CustomSendToPlannerActivity.h"
#include "ui/SharerManager.h"

namespace skyvela {

namespace {

std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
    return s;
}
}  // namespace

void CustomMailActivity::performActivity() {
    if (auto d = delegate()) d->performMailActivity(*this);
    activityDidFinish(true);
}

std::string CustomSendToPlannerActivity::activityTitle() const { return common("action_send_to_planner"); }

void CustomSendToPlannerActivity::performActivity() {
    if (auto d = delegate()) d->performSendToPlannerActivity(*this);
    activityDidFinish(true);
}

std::string CustomMapsExportActivity::activityTitle() const { return common("action_share_maps"); }

std::string CustomMapsExportActivity::geoURI() const {
    const std::string pair = fixedDecimal(coordinate_.latitude) + "," + fixedDecimal(coordinate_.longitude);
    return "geo:" + pair + "?q=" + pair + "(" + percentEncodeQueryValue(title_ ? *title_ : "Skyvela") + ")";
}

std::string CustomMapsExportActivity::webMapURL() const {
    std::string url = replaceAll(kWebMapURLFormat, "%1", fixedDecimal(coordinate_.latitude));
    return replaceAll(url, "%2", fixedDecimal(coordinate_.longitude));
}

void CustomMapsExportActivity::performActivity() {
    auto& launcher = platform::ProcessLauncher::shared();
    auto handler = launcher.capture("xdg-mime", {"query", "default", "x-scheme-handler/geo"});
    if (!(handler && !handler->empty() && launcher.spawn("xdg-open", {geoURI()}))) {
        platform::Application::shared().openURL(webMapURL());
    }
    activityDidFinish(true);
}

std::string CustomOpenInSafariActivity::activityTitle() const { return common("action_share_safari"); }

void CustomOpenInSafariActivity::performActivity() {
    platform::Application::shared().openURL(url_);
    activityDidFinish(true);
}

std::string CustomCopyCoordinate::activityTitle() const { return common("action_pasteboard_location"); }

void CustomCopyCoordinate::performActivity() {
    platform::Pasteboard::general().setString(LocationUtils::decimalLatLonStringWithCoordinate(coordinate_));
    activityDidFinish(true);
}

std::string CustomAddToCalendarCoordinate::activityTitle() const { return common("action_add_to_calendar"); }

platform::CalendarEvent CustomAddToCalendarCoordinate::makeEvent() const {
    auto& calendars = platform::CalendarService::shared();
    platform::CalendarEvent event;
    const auto stored = skyvelaUserDefaults().stringForKey(kUserDefaultsCalendarIdentifier);
    const auto known = stored ? calendars.calendarWithIdentifier(*stored) : std::nullopt;
    event.calendarIdentifier = known ? *known : calendars.defaultCalendarForNewEvents();
    event.title = title_;
    event.startDate = date_;
    event.endDate = date_.dateByAddingTimeInterval(kDuration);
    if (url_) {
        event.url = *url_;
        event.notes = common("action_add_to_calendar_link_notes") + "\n\n" + common("action_add_to_calendar_notes");
    } else {
        event.notes = common("action_add_to_calendar_notes");
    }
    if (platform::locationCoordinate2DIsValid(coordinate_))
        event.location = LocationUtils::decimalLatLonStringWithCoordinate(coordinate_);
    event.alarmOffsets = {-86400, -3600};
    return event;
}

void CustomAddToCalendarCoordinate::performActivity() {
    platform::Analytics::shared().logEvent("share", {{"platform", "calendar"}});
    const bool handedOver = platform::CalendarService::shared().openEvent(makeEvent()).has_value();
    activityDidFinish(handedOver);
}

}  // namespace skyvela
