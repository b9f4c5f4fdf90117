#include "platform/services/CalendarService.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/Utf8.h"
#include "platform/services/ProcessLauncher.h"

namespace platform {
namespace {

std::mutex& calendarMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<CalendarService>& sharedCalendarService() {
    static std::shared_ptr<CalendarService> s = std::make_shared<CalendarService>();
    return s;
}

std::string durationText(double seconds) {
    // "-P1D", "-PT1H", "-PT15M", "PT30S": whole days, hours, minutes or seconds.
    const bool before = seconds < 0;
    long s = std::lround(std::fabs(seconds));
    std::string out = before ? "-P" : "P";
    if (s != 0 && s % 86400 == 0) return out + std::to_string(s / 86400) + "D";
    if (s != 0 && s % 3600 == 0) return out + "T" + std::to_string(s / 3600) + "H";
    if (s != 0 && s % 60 == 0) return out + "T" + std::to_string(s / 60) + "M";
    return out + "T" + std::to_string(s) + "S";
}

}  // namespace

std::string icsEscapeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '\\': out += "\\\\"; break;
            case ';': out += "\\;"; break;
            case ',': out += "\\,"; break;
            case '\r':
                if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
                out += "\\n";
                break;
            case '\n': out += "\\n"; break;
            default:
                // Other control characters are not allowed in TEXT values.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t') break;
                out += c;
        }
    }
    return out;
}

std::string icsFoldLine(const std::string& input) {
    // Bytes that are not UTF-8 become U+FFFD first: a character is then at most four bytes, and
    // each folded piece holds at least one.
    const std::string line = validUtf8(input);
    std::string out;
    std::size_t i = 0, limit = 75;
    while (line.size() - i > limit) {
        std::size_t end = i + limit;
        while (end > i && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
        if (end == i) end = i + limit;
        out.append(line, i, end - i);
        out += "\r\n ";
        i = end;
        limit = 74;  // the leading blank of a continuation counts
    }
    out.append(line, i, std::string::npos);
    out += "\r\n";
    return out;
}

std::string icsUtcDateTime(Date date) {
    const std::time_t t = static_cast<std::time_t>(std::floor(date.timeIntervalSince1970()));
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::string icsFromEvent(const CalendarEvent& event, Date stamp) {
    std::string out;
    auto line = [&](const std::string& l) { out += icsFoldLine(l); };
    line("BEGIN:VCALENDAR");
    line("VERSION:2.0");
    line("PRODID:-//Skyvela//Skyvela//EN");
    line("CALSCALE:GREGORIAN");
    line("METHOD:PUBLISH");
    line("BEGIN:VEVENT");
    line("UID:" + icsEscapeText(event.uid.empty() ? UUID().uuidString() + "@skyvela.invalid" : event.uid));
    line("DTSTAMP:" + icsUtcDateTime(stamp));
    line("DTSTART:" + icsUtcDateTime(event.startDate));
    line("DTEND:" + icsUtcDateTime(event.endDate));
    line("SUMMARY:" + icsEscapeText(event.title));
    if (!event.notes.empty()) line("DESCRIPTION:" + icsEscapeText(event.notes));
    if (event.location) line("LOCATION:" + icsEscapeText(*event.location));
    if (event.url) {
        std::string url;
        for (unsigned char c : *event.url)
            if (c >= 0x21 && c < 0x7f) url += static_cast<char>(c);
        line("URL:" + url);
    }
    for (double offset : event.alarmOffsets) {
        line("BEGIN:VALARM");
        line("ACTION:DISPLAY");
        line("DESCRIPTION:" + icsEscapeText(event.title));
        line("TRIGGER:" + durationText(offset));
        line("END:VALARM");
    }
    line("END:VEVENT");
    line("END:VCALENDAR");
    return out;
}

CalendarService& CalendarService::shared() {
    std::lock_guard<std::mutex> lock(calendarMutex());
    return *sharedCalendarService();
}

void CalendarService::setShared(std::shared_ptr<CalendarService> service) {
    std::lock_guard<std::mutex> lock(calendarMutex());
    sharedCalendarService() = service ? std::move(service) : std::make_shared<CalendarService>();
}

std::optional<std::string> CalendarService::openEvent(const CalendarEvent& event, Error* error) {
    const std::string dir = ContainerPaths::temporaryDirectory() + "/Calendar";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string path = dir + "/Skyvela-" + UUID().uuidString() + ".ics";
    const std::string text = icsFromEvent(event, Date::now());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    for (std::size_t off = 0; ok && off < text.size();) {
        const ssize_t n = ::write(fd, text.data() + off, text.size() - off);
        if (n <= 0) ok = false;
        else off += static_cast<std::size_t>(n);
    }
    if (fd >= 0) ::close(fd);
    if (!ok || !ProcessLauncher::shared().spawn("xdg-open", {path})) {
        if (error) *error = Error{kErrorDomain, 1, "The calendar entry could not be opened."};
        return std::nullopt;
    }
    return path;
}

}  // namespace platform
