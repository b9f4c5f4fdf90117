#pragma once
// An instant: seconds since the reference date 2001-01-01 00:00:00 UTC, as the phone platform
// counts them. Plain value; calendars and time zones give it civil meaning.
#include <compare>
#include <cmath>
#include <optional>

namespace platform {

class Date {
public:
    // Seconds between 1970-01-01 (Unix epoch) and the reference date.
    static constexpr double kUnixToReference = 978307200.0;

    constexpr Date() = default;
    constexpr explicit Date(double secondsSinceReferenceDate) : t_(secondsSinceReferenceDate) {}

    static Date now();
    // While set, now() answers this instant instead of the machine's clock: a program that must
    // see the same day on every run (a check of every screen) sets it before anything asks.
    static void setFixedNow(std::optional<Date> date);
    static constexpr Date fromTimeIntervalSince1970(double s) { return Date(s - kUnixToReference); }
    static constexpr Date distantPast() { return Date(-63114076800.0); }
    static constexpr Date distantFuture() { return Date(63113904000.0); }
    // The instants a date read from outside (a file, a link, a peer) may be: finite, from
    // distantPast to distantFuture (years 1 to 4001).
    static constexpr bool isInCalendarRange(double t) {
        return t >= distantPast().t_ && t <= distantFuture().t_;  // false for NaN too
    }

    constexpr double timeIntervalSinceReferenceDate() const { return t_; }
    constexpr double timeIntervalSince1970() const { return t_ + kUnixToReference; }
    constexpr double timeIntervalSinceDate(const Date& other) const { return t_ - other.t_; }
    constexpr Date dateByAddingTimeInterval(double s) const { return Date(t_ + s); }

    constexpr auto operator<=>(const Date&) const = default;

private:
    double t_ = 0.0;
};

}  // namespace platform
