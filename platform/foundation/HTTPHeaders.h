#pragma once
// HTTP header fields: names compare without regard to case, as HTTP defines them.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace platform {

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
            return std::tolower(x) < std::tolower(y);
        });
    }
};

using HTTPHeaders = std::map<std::string, std::string, CaseInsensitiveLess>;

}  // namespace platform
