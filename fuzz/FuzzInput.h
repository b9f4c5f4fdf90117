#pragma once
// Splits a fuzzer's bytes into typed values: numbers from the front, the rest as text. Every
// read succeeds (zeros once the bytes run out), so a target never branches on the input's size.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace skyvela::fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}

    std::size_t remaining() const { return n_; }

    std::uint8_t byte() {
        if (n_ == 0) return 0;
        --n_;
        return *p_++;
    }
    bool boolean() { return byte() & 1u; }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    std::int64_t i64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(byte()) << (8 * i);
        std::int64_t s;
        std::memcpy(&s, &v, sizeof s);
        return s;
    }
    // Any double, NaN and infinities included.
    double anyDouble() {
        const std::int64_t bits = i64();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    // A value in [lo, hi].
    std::uint32_t inRange(std::uint32_t lo, std::uint32_t hi) {
        if (hi <= lo) return lo;
        return lo + u32() % (hi - lo + 1);
    }
    // A text of up to `maxLength` bytes: a length byte, then that many bytes.
    std::string text(std::size_t maxLength = 64) {
        std::size_t len = byte();
        if (len > maxLength) len = maxLength;
        if (len > n_) len = n_;
        std::string s(reinterpret_cast<const char*>(p_), len);
        p_ += len;
        n_ -= len;
        return s;
    }
    // Everything left.
    std::string rest() {
        std::string s(reinterpret_cast<const char*>(p_), n_);
        p_ += n_;
        n_ = 0;
        return s;
    }

private:
    const std::uint8_t* p_;
    std::size_t n_;
};

// Stops the process with a message: a broken invariant found by a target.
[[noreturn]] void fail(std::string_view what);

// A scratch folder under /tmp named after the target, made once a call and removed with
// everything in it when the process ends normally.
std::string scratchFolder(std::string_view target);

}  // namespace skyvela::fuzz
