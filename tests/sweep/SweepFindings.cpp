// Findings: their keys, merging the states a fault shows in, the texts that show a faulty value,
// the reviewed exceptions and the list of faults still to mend.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <tuple>

#include <nlohmann/json.hpp>

#include "Sweep.h"
#include "platform/foundation/Bundle.h"

namespace skyvela::sweep {

std::string Finding::key() const {
    return check + " " + screen + " " + profile + " " + appearance + " " + place + " " + path;
}

std::string Finding::describe() const {
    return screen + " | " + profile + " | " + appearance + " | " + place + " | " + check + " | " + path + " | " + detail;
}

std::vector<Finding> mergeStates(std::vector<Finding> findings) {
    // One finding per key; then the same fault in both appearances, then with and without a place.
    auto merge = [](std::vector<Finding> in, std::string Finding::*field, const std::string& a, const std::string& b) {
        std::map<std::string, std::vector<Finding*>> byRest;
        for (Finding& f : in) {
            Finding rest = f;
            rest.*field = "";
            byRest[rest.key()].push_back(&f);
        }
        std::vector<Finding> out;
        for (auto& [rest, group] : byRest) {
            bool hasA = false, hasB = false;
            for (Finding* f : group) hasA |= f->*field == a, hasB |= f->*field == b;
            if (hasA && hasB) {
                Finding merged = *group.front();
                merged.*field = "any";
                out.push_back(merged);
            } else {
                for (Finding* f : group) out.push_back(*f);
            }
        }
        return out;
    };
    std::map<std::string, Finding> unique;
    for (Finding& f : findings) unique.emplace(f.key(), f);
    std::vector<Finding> out;
    for (auto& [key, f] : unique) out.push_back(f);
    out = merge(std::move(out), &Finding::appearance, "light", "dark");
    out = merge(std::move(out), &Finding::place, "place", "noplace");
    std::sort(out.begin(), out.end(), [](const Finding& a, const Finding& b) { return a.key() < b.key(); });
    return out;
}

namespace {

// Every key of the shipped string tables that reads as a key (with "_" or "." in it) and whose
// English text differs from the key itself.
const std::set<std::string>& stringKeys() {
    static const std::set<std::string> keys = [] {
        std::set<std::string> out;
        const std::filesystem::path folder =
            std::filesystem::path(platform::Bundle::mainBundle().resourcePath()) / "strings" / "en";
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            const nlohmann::json table = nlohmann::json::parse(in, nullptr, false);
            if (!table.is_object()) continue;
            // Keys that read as words ("fps") may well be shown as words.
            for (const auto& [key, value] : table.items())
                if ((!value.is_string() || value.get<std::string>() != key) && key.find_first_of("_.") != std::string::npos)
                    out.insert(key);
        }
        return out;
    }();
    return keys;
}

}  // namespace

std::string rawTextReason(const std::string& text) {
    static const std::regex notANumber(R"((^|[^A-Za-z])-?(nan|inf|infinity)([^A-Za-z]|$))", std::regex::icase);
    static const std::regex smallest(R"((^|[^0-9])-(2147483648|32768)([^0-9]|$))");
    static const std::regex placeholderYear(R"((^|[^0-9])(1970|2001)([^0-9]|$))");
    static const std::regex longNumber(R"([0-9]{13,})");
    static const std::regex keyLike(R"(^[a-z][a-z0-9]*(_[a-z0-9]+){2,}$)");
    if (stringKeys().count(text) || std::regex_match(text, keyLike)) return "a string key as it stands";
    if (std::regex_search(text, notANumber)) return "a value that is not a number";
    if (std::regex_search(text, smallest)) return "the smallest integer of its type (an unset value)";
    if (std::regex_search(text, placeholderYear)) return "a placeholder year (an unset date)";
    if (std::regex_search(text, longNumber)) return "a number of more than 12 digits";
    return {};
}

std::string pendingListPath() {
    if (const char* p = std::getenv("SKYVELA_SWEEP_PENDING"); p && *p) return p;
    return std::string(SKYVELA_SWEEP_DIR) + "/pending.txt";
}

std::set<std::string> readPending(const std::string& path) {
    std::set<std::string> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        out.insert(line);
    }
    return out;
}

PendingComparison comparePending(const std::vector<Finding>& found, const std::set<std::string>& pending,
                                 const std::function<bool(const std::string& key)>& covers) {
    PendingComparison out;
    std::set<std::string> keys;
    for (const Finding& f : found) {
        keys.insert(f.key());
        if (!pending.count(f.key())) out.unlisted.push_back(f);
    }
    for (const std::string& key : pending)
        if (covers(key) && !keys.count(key)) out.gone.push_back(key);
    return out;
}

}  // namespace skyvela::sweep
