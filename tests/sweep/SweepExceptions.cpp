// The reviewed exceptions of the sweep: findings that are no faults, each with its reason. Keep it
// short: a fault is mended in the screen's own code, never by a row here.
#include <regex>
#include <string>
#include <vector>

#include "Sweep.h"

namespace skyvela::sweep {

namespace {

struct Exception {
    const char* check;   // the check, exactly
    const char* screen;  // a regular expression over the screen's name
    const char* path;    // a regular expression over the view's path
    const char* reason;
};

const std::vector<Exception>& exceptions() {
    static const std::vector<Exception> table = {
        {"scrolled", "", "BodyInfoEventPathView$|BodyInfoEventPathView/ScrollView/BodyInfoEventPathInternalView$",
         "the day's events are drawn in one strip, which rests on the top of an event's block (the event in "
         "progress, or at the strip's end the block its edge reaches), ring and texts whole; the check sees the "
         "strip cut, not the events in it"},
    };
    return table;
}

}  // namespace

std::string exceptionFor(const Finding& finding) {
    for (const Exception& e : exceptions()) {
        if (finding.check != e.check) continue;
        if (!std::regex_search(finding.screen, std::regex(e.screen))) continue;
        if (!std::regex_search(finding.path, std::regex(e.path))) continue;
        return e.reason;
    }
    return {};
}

}  // namespace skyvela::sweep
