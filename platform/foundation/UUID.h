#pragma once
// A random (version 4) universally unique identifier, written as 36 upper-case characters
// "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class UUID {
public:
    // A new random identifier from the system's random source.
    UUID();
    // Reads the 8-4-4-4-12 hexadecimal form, either case; none for anything else.
    static std::optional<UUID> fromString(std::string_view text);

    std::string uuidString() const;
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
    auto operator<=>(const UUID&) const = default;

private:
    explicit UUID(const std::array<std::uint8_t, 16>& bytes) : bytes_(bytes) {}
    std::array<std::uint8_t, 16> bytes_{};
};

}  // namespace platform
