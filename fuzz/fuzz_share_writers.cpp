// A title, notes or a subject from anywhere goes into an .ics file and an .eml draft: whatever
// the bytes, each writer ends, its lines keep their length limits, and what it writes is UTF-8.
#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/foundation/Utf8.h"
#include "platform/services/CalendarService.h"
#include "platform/services/MailService.h"

using skyvela::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    skyvela::fuzz::FuzzInput in(data, size);
    const std::size_t split = in.byte();
    const std::string text = in.rest();
    const std::string title = text.substr(0, std::min(text.size(), split * 4));
    const std::string notes = text.substr(title.size());

    const std::string folded = platform::icsFoldLine("SUMMARY:" + title);
    for (std::size_t i = 0, end; (end = folded.find("\r\n", i)) != std::string::npos; i = end + 2)
        if (end - i > 75) fail("an .ics line is longer than 75 octets");
    if (!platform::isValidUtf8(folded)) fail("an .ics line is not UTF-8");

    platform::CalendarEvent event;
    event.uid = "fuzz";
    event.title = title;
    event.notes = notes;
    event.startDate = platform::Date::fromTimeIntervalSince1970(0);
    event.endDate = event.startDate.dateByAddingTimeInterval(60);
    const std::string ics = platform::icsFromEvent(event, platform::Date::fromTimeIntervalSince1970(0));
    if (ics.find("END:VCALENDAR") == std::string::npos) fail("the .ics file is not closed");

    platform::MailMessage message;
    message.subject = title;
    message.htmlBody = notes;
    const std::string eml = platform::emlFromMailMessage(message, platform::Date::fromTimeIntervalSince1970(0), "id@x", "b1");
    for (std::size_t i = 0, end; (end = eml.find("\r\n", i)) != std::string::npos; i = end + 2)
        if (end - i > 998) fail("a mail line is longer than 998 octets");
    return 0;
}
