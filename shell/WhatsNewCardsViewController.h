#pragma once
// The version memory behind the what's-new cards: whether this is the first launch of a fresh
// install, and whether this version runs for the first time (recorded under "app_version").
#include <string>

namespace skyvela {

inline constexpr const char* kUserDefaultsAppVersion = "app_version";  // string

class WhatsNewCardsViewController {
public:
    // True when no version was ever recorded.
    static bool isFreshInstall();
    // False when the recorded version is this one; otherwise records this one and answers true.
    static bool showWhatsNewCards();
    // The same for a given version (the running one is ApplicationSkyvela::appVersion()).
    static bool showWhatsNewCards(const std::string& currentVersion);
};

}  // namespace skyvela
