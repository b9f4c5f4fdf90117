#include "core/astro/BodyInfoEvent.h"

#include <algorithm>
#include <mutex>

#include "core/astro/BodyInfoMoonEvent.h"
#include "core/astro/EphemerisUtils.h"

namespace skyvela {

std::shared_ptr<BodyInfoEvent> BodyInfoEvent::create(double mjd, std::string name) {
    return std::shared_ptr<BodyInfoEvent>(new BodyInfoEvent(mjd, std::move(name)));
}

void BodyInfoEvent::addSubevent(std::shared_ptr<BodyInfoEvent> event) {
    if (!event) return;
    subevents_.push_back(std::move(event));
    sortEvents();
}

void BodyInfoEvent::sortEvents() {
    std::stable_sort(subevents_.begin(), subevents_.end(),
                     [](const auto& a, const auto& b) { return a->mjd() < b->mjd(); });
}

bool BodyInfoEvent::Frame::contains(double px, double py) const {
    if (width == 0.0 || height == 0.0) return false;
    const double minX = std::min(x, x + width), maxX = std::max(x, x + width);
    const double minY = std::min(y, y + height), maxY = std::max(y, y + height);
    return px >= minX && px < maxX && py >= minY && py < maxY;
}

double BodyInfoEvent::mjdForSubeventAtPoint(double x, double y) const {
    for (const auto& e : subevents_) {
        if (e->frame().contains(x, y)) return e->mjd();
    }
    return -1.0;
}

std::string BodyInfoEvent::timeString() const { return EphemerisUtils::mjdToString(mjd_); }

namespace {

std::mutex& providerMutex() {
    static std::mutex m;
    return m;
}

BodyInfoMoonEvent::MoonPhaseImageProvider& provider() {
    static BodyInfoMoonEvent::MoonPhaseImageProvider p;
    return p;
}

}  // namespace

void BodyInfoMoonEvent::setMoonPhaseImageProvider(MoonPhaseImageProvider p) {
    std::lock_guard<std::mutex> guard(providerMutex());
    provider() = std::move(p);
}

std::shared_ptr<platform::Image> BodyInfoMoonEvent::moonPhaseImageWithWidth(double) const {
    MoonPhaseImageProvider p;
    {
        std::lock_guard<std::mutex> guard(providerMutex());
        p = provider();
    }
    return p ? p(phaseData_) : nullptr;
}

}  // namespace skyvela
