// A plan KML file comes from anywhere: the document either does not read, or each of its plan
// placemarks is refused with a reason (the plan left as it was) or gives a plan on the globe whose
// own placemark reads back to the same place.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz/PlanFuzz.h"
#include "platform/foundation/KMLDocument.h"

using namespace skyvela;
using skyvela::fuzz::fail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& store = fuzz::planStore();
    auto& plan = *store.plan;
    const std::string xml(reinterpret_cast<const char*>(data), size);

    platform::Error error;
    const auto doc = platform::KMLDocument::parse(xml, &error);
    if (!doc) {
        if (error.localizedDescription.empty()) fail("an unreadable document gives no reason");
        return 0;
    }
    const auto& numbers = Formatters::enUSPosixNumberFormatter();
    const auto& dates = Formatters::RFC3339DateFormatter();
    for (const auto& placemark : doc->placemarks) {
        if (!plan.loadDataFromUrl(fuzz::kKnownPlanLink)) fail("the known link does not load");
        const auto before = plan.url();
        if (!plan.loadFromKMZ(placemark, numbers, dates, &error)) {
            if (error.localizedDescription.empty()) fail("a refused placemark gives no reason");
            if (plan.url() != before) fail("a refused placemark changed the plan");
            continue;
        }
        fuzz::checkAcceptedPlan(plan, false);
        // The plan's own placemark, written and read again, keeps its place.
        platform::KMLDocument out;
        out.name = "plan";
        out.placemarks.push_back(plan.toKML());
        const auto back = platform::KMLDocument::parse(out.toXML(), &error);
        if (!back || back->placemarks.size() != 1) fail("a plan's own KML does not read back");
        const auto& point = back->placemarks[0].point;
        if (!point || std::fabs(point->latitude - *plan.latitude()) > 1e-6 ||
            std::fabs(point->longitude - *plan.longitude()) > 1e-6)
            fail("a plan's own KML moves the red pin");
    }
    return 0;
}
