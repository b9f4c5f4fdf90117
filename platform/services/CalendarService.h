#pragma once
// Calendar entries leave the application as iCalendar files (RFC 5545, one VEVENT) opened with
// the desktop's handler, which is the editor: the entry is done once it was handed over. The
// desktop lists no calendars, so every identifier falls back to the default calendar.
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"

namespace platform {

struct CalendarEvent {
    std::string uid;  // empty: a new one is made when the event is written
    std::string title;
    Date startDate{0};
    Date endDate{0};
    std::optional<std::string> location;
    std::optional<std::string> url;
    std::string notes;
    std::vector<double> alarmOffsets;  // seconds relative to the start (negative: before)
    std::string calendarIdentifier;
};

// TEXT value escaping: backslash, ";", "," and line ends.
std::string icsEscapeText(const std::string& text);
// Folds a content line at 75 octets (continuations start with a blank), never inside a UTF-8
// character; lines end with CRLF.
std::string icsFoldLine(const std::string& line);
// "19970714T173000Z"
std::string icsUtcDateTime(Date date);
// A whole VCALENDAR with the one event.
std::string icsFromEvent(const CalendarEvent& event, Date stamp);

class CalendarService {
public:
    static constexpr const char* kDefaultCalendarIdentifier = "default";
    static constexpr const char* kErrorDomain = "CalendarServiceErrorDomain";
    virtual ~CalendarService() = default;
    static CalendarService& shared();
    static void setShared(std::shared_ptr<CalendarService> service);

    // No calendars are known on the desktop: always none.
    virtual std::optional<std::string> calendarWithIdentifier(const std::string& identifier) const { return std::nullopt; }
    virtual std::string defaultCalendarForNewEvents() const { return kDefaultCalendarIdentifier; }
    // Writes the entry under a fresh name into "<container>/tmp/Calendar" and opens it; the
    // path, or an error.
    virtual std::optional<std::string> openEvent(const CalendarEvent& event, Error* error = nullptr);
};

}  // namespace platform
