// A plan link ("skyvela://planner?...") arrives from anyone: a link is either refused with a
// reason, leaving the plan as it was, or gives a plan on the globe that can be shared again.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/PlanFuzz.h"

using namespace skyvela;
using skyvela::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& store = fuzz::planStore();
    auto& plan = *store.plan;
    const std::string link(reinterpret_cast<const char*>(data), size);

    if (!plan.loadDataFromUrl(fuzz::kKnownPlanLink)) fail("the known link does not load");
    const auto before = plan.url();
    if (!before) fail("the known plan has no link");

    platform::Error error;
    if (!plan.loadDataFromUrl(link, &error)) {
        if (error.localizedDescription.empty()) fail("a refused link gives no reason");
        if (plan.url() != before) fail("a refused link changed the plan");
    } else {
        fuzz::checkAcceptedPlan(plan, true);
        const auto again = plan.url();
        if (!again) fail("an accepted link gives a plan that cannot be shared");
        const double lat = *plan.latitude(), lon = *plan.longitude();
        const auto date = *plan.date();
        if (!plan.loadDataFromUrl(*again, &error)) fail("a plan's own link is refused");
        if (std::fabs(*plan.latitude() - lat) > 1e-6 || std::fabs(*plan.longitude() - lon) > 1e-6)
            fail("a plan's own link moves the red pin");
        if (std::fabs(plan.date()->timeIntervalSinceDate(date)) > 1.0) fail("a plan's own link moves the date");
    }
    // Looking the link up among the stored plans only ever finds one with its red pin.
    if (const auto found = Planning::loadPlanFromUrl(link, *store.context)) {
        if (!found->latitude() || !found->longitude()) fail("a link found a plan without a red pin");
    }
    return 0;
}
