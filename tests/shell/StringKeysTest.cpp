// Every string-table key that the sources or the shipped layout files use must have an English
// text in resources/strings/en/<Table>.json; otherwise the raw key reaches the screen.
//
// The scan reads the C++ sources as tokens. A look-up is a call of `localizedString`,
// `localizedStringForKey` or of a function that passes one of its own parameters on as the key
// (found by the scan itself, e.g. `common(key)` or `texts::ephemeris(key)`). The keys of a call are
// the string literals of its key argument; an identifier there stands for the literals assigned to
// it (a local or an array of keys), and a call of a function for the literals that function
// returns. Keys built at run time (from a store or a file) are not seen here: the layout files are
// checked below, and the data stores have tests of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/foundation/PropertyListSerialization.h"

namespace fs = std::filesystem;

namespace {

const fs::path kResources = SKYVELA_RESOURCE_DIR;
const fs::path kSourceRoot = kResources.parent_path();

// Keys whose texts ship with the store's error handling, from the branch that reworks the store.
// Remove this entry when that work is merged.
const std::set<std::string> kPendingKeys = {};

struct Token {
    enum Kind { Identifier, Literal, Punct } kind;
    std::string text;
    int line;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// C++ tokens without comments and preprocessor lines; adjacent string literals are joined.
std::vector<Token> tokenize(const std::string& src) {
    std::vector<Token> out;
    int line = 1;
    bool lineStart = true;
    for (std::size_t i = 0; i < src.size();) {
        const char c = src[i];
        if (c == '\n') {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '#' && lineStart) {  // a preprocessor line, with its continuations
            while (i < src.size() && !(src[i] == '\n' && src[i - 1] != '\\')) {
                if (src[i] == '\n') ++line;
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (src.compare(i, 2, "//") == 0) {
            while (i < src.size() && src[i] != '\n') ++i;
            continue;
        }
        if (src.compare(i, 2, "/*") == 0) {
            const std::size_t end = src.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? src.size() : end + 2;
            line += static_cast<int>(std::count(src.begin() + i, src.begin() + stop, '\n'));
            i = stop;
            continue;
        }
        if (c == 'R' && src.compare(i, 3, "R\"(") == 0) {  // raw string (plain delimiter only)
            const std::size_t end = src.find(")\"", i + 3);
            const std::size_t stop = end == std::string::npos ? src.size() : end + 2;
            out.push_back({Token::Literal, src.substr(i + 3, (end == std::string::npos ? src.size() : end) - i - 3), line});
            line += static_cast<int>(std::count(src.begin() + i, src.begin() + stop, '\n'));
            i = stop;
            continue;
        }
        if (c == '"' || c == '\'') {
            std::string text;
            std::size_t j = i + 1;
            while (j < src.size() && src[j] != c) {
                if (src[j] == '\\' && j + 1 < src.size()) text += src[j++];
                text += src[j++];
            }
            i = j + 1;
            if (c == '\'') continue;
            if (!out.empty() && out.back().kind == Token::Literal && out.back().line >= line - 1)
                out.back().text += text;
            else
                out.push_back({Token::Literal, text, line});
            continue;
        }
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
            std::size_t j = i;
            const bool number = std::isdigit(static_cast<unsigned char>(c));
            while (j < src.size() && (std::isalnum(static_cast<unsigned char>(src[j])) || src[j] == '_' ||
                                      (number && src[j] == '\'' && j + 1 < src.size() &&
                                       std::isalnum(static_cast<unsigned char>(src[j + 1])))))  // 1'000
                ++j;
            // u8"..", L".." and the like: the prefix belongs to the literal.
            if (j < src.size() && src[j] == '"' && (src.compare(i, j - i, "u8") == 0 || src.compare(i, j - i, "L") == 0 ||
                                                     src.compare(i, j - i, "u") == 0 || src.compare(i, j - i, "U") == 0)) {
                i = j;
                continue;
            }
            out.push_back({Token::Identifier, src.substr(i, j - i), line});
            i = j;
            continue;
        }
        if (src.compare(i, 2, "::") == 0) {
            out.push_back({Token::Punct, "::", line});
            i += 2;
            continue;
        }
        out.push_back({Token::Punct, std::string(1, c), line});
        ++i;
    }
    return out;
}

using Tokens = std::vector<Token>;

// Index just past the bracket that closes the one at `open`.
std::size_t closing(const Tokens& t, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < t.size(); ++i) {
        if (t[i].kind != Token::Punct) continue;
        const std::string& p = t[i].text;
        if (p == "(" || p == "[" || p == "{") ++depth;
        if (p == ")" || p == "]" || p == "}") {
            if (--depth == 0) return i + 1;
        }
    }
    return t.size();
}

// Arguments of the call whose '(' is at `open`: token ranges [first, last).
std::vector<std::pair<std::size_t, std::size_t>> arguments(const Tokens& t, std::size_t open) {
    std::vector<std::pair<std::size_t, std::size_t>> args;
    const std::size_t end = closing(t, open) - 1;
    std::size_t start = open + 1;
    for (std::size_t i = open + 1; i < end; ++i) {
        if (t[i].kind == Token::Punct && (t[i].text == "(" || t[i].text == "[" || t[i].text == "{")) {
            i = closing(t, i) - 1;
            continue;
        }
        if (t[i].kind == Token::Punct && t[i].text == ",") {
            args.emplace_back(start, i);
            start = i + 1;
        }
    }
    if (end > start) args.emplace_back(start, end);
    return args;
}

struct Function {
    std::string name;
    std::vector<std::string> params;
    std::size_t bodyBegin = 0, bodyEnd = 0;  // tokens of the body, braces excluded
};

// Function definitions (and lambdas) of a file: `name ( params ) qualifiers {`.
std::vector<Function> functions(const Tokens& t) {
    std::vector<Function> out;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (!(t[i + 1].kind == Token::Punct && t[i + 1].text == "(")) continue;
        if (!(t[i].kind == Token::Identifier || (t[i].kind == Token::Punct && t[i].text == "]"))) continue;
        std::size_t after = closing(t, i + 1);
        while (after < t.size() && t[after].kind == Token::Identifier &&
               (t[after].text == "const" || t[after].text == "override" || t[after].text == "noexcept" ||
                t[after].text == "final" || t[after].text == "mutable"))
            ++after;
        if (after < t.size() && t[after].kind == Token::Punct && t[after].text == "-") {  // trailing return type
            while (after < t.size() && !(t[after].kind == Token::Punct && (t[after].text == "{" || t[after].text == ";")))
                ++after;
        }
        if (after >= t.size() || !(t[after].kind == Token::Punct && t[after].text == "{")) continue;
        Function f;
        f.name = t[i].kind == Token::Identifier ? t[i].text : std::string();
        if (f.name.empty()) {  // a lambda takes the name it is assigned to: `auto name = [..](..) {`
            std::size_t b = i;
            while (b > 0 && t[b].text != "[") --b;
            if (b >= 2 && t[b - 1].text == "=" && t[b - 2].kind == Token::Identifier) f.name = t[b - 2].text;
        }
        if (f.name == "if" || f.name == "for" || f.name == "while" || f.name == "switch" || f.name == "catch") continue;
        for (const auto& [a, b] : arguments(t, i + 1)) {
            std::string name;
            for (std::size_t k = a; k < b; ++k) {
                if (t[k].kind == Token::Punct && t[k].text == "=") break;
                if (t[k].kind == Token::Identifier) name = t[k].text;
            }
            f.params.push_back(name);
        }
        f.bodyBegin = after + 1;
        f.bodyEnd = closing(t, after) - 1;
        out.push_back(std::move(f));
    }
    return out;
}

// The innermost function whose body holds token `i`.
const Function* enclosing(const std::vector<Function>& fns, std::size_t i) {
    const Function* best = nullptr;
    for (const auto& f : fns)
        if (f.bodyBegin <= i && i < f.bodyEnd && (!best || f.bodyBegin > best->bodyBegin)) best = &f;
    return best;
}

struct SourceFile {
    std::string path;
    Tokens tokens;
    std::vector<Function> fns;
};

// A look-up function: which argument is the key and where the table comes from.
struct Lookup {
    std::vector<std::size_t> keyArgs;
    std::string table;         // a table name, or empty when it is an argument
    std::size_t tableArg = 0;  // used when `table` is empty
    std::size_t paramCount = 0;
};

struct Use {
    std::string table, key;
    std::string where;
};

using Sources = std::vector<std::pair<std::string, std::string>>;  // (path from the root, text)

Sources repositorySources() {
    Sources out;
    for (const char* folder : {"platform", "core", "ui", "shell", "photo", "map", "planner", "info", "meteors", "ar",
                               "calculators", "find", "poi", "awards", "extensions", "apps"}) {
        const fs::path dir = kSourceRoot / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& e : fs::recursive_directory_iterator(dir)) {
            const auto ext = e.path().extension();
            if (e.is_regular_file() && (ext == ".cpp" || ext == ".h"))
                out.emplace_back(e.path().lexically_relative(kSourceRoot).string(), readFile(e.path()));
        }
    }
    return out;
}

class Scanner {
public:
    explicit Scanner(const Sources& sources) {
        for (const auto& [path, text] : sources) {
            SourceFile f{path, tokenize(text), {}};
            f.fns = functions(f.tokens);
            files_.push_back(std::move(f));
        }
        collectConstants();
        lookups_["localizedString"] = {{0}, "", 1};
        lookups_["localizedStringForKey"] = {{0}, "", 2};
        findWrappers();
    }

    std::size_t fileCount() const { return files_.size(); }

    std::vector<Use> uses() const {
        std::vector<Use> out;
        for (const auto& f : files_) {
            const Tokens& t = f.tokens;
            for (std::size_t i = 0; i + 1 < t.size(); ++i) {
                const Lookup* lookup = callAt(f, i);
                if (!lookup) continue;
                const auto args = arguments(t, i + 1);
                std::string table = lookup->table;
                if (table.empty()) {
                    if (args.size() <= lookup->tableArg) continue;
                    table = tableOf(f, args[lookup->tableArg]);
                    if (table.empty()) continue;  // passed on: checked where the wrapper is called
                }
                for (std::size_t keyArg : lookup->keyArgs) {
                    if (keyArg >= args.size()) continue;
                    for (const auto& key : keysOf(f, i, args[keyArg]))
                        out.push_back({table, key, f.path + ":" + std::to_string(t[i].line)});
                }
            }
        }
        return out;
    }

private:
    static std::string stemOf(const std::string& path) { return fs::path(path).replace_extension().string(); }

    // The look-up a call names: the platform's own, else a helper of the calling file (or of its
    // header or source), else the one helper of that name taking that many arguments anywhere.
    const Lookup* lookupNamed(const SourceFile& f, const std::string& name, std::size_t argCount) const {
        if (auto it = lookups_.find(name); it != lookups_.end()) return &it->second;
        if (auto file = fileLookups_.find(stemOf(f.path)); file != fileLookups_.end())
            if (auto it = file->second.find(name); it != file->second.end()) return &it->second;
        const Lookup* only = nullptr;
        for (const auto& [stem, helpers] : fileLookups_) {
            auto it = helpers.find(name);
            if (it == helpers.end() || it->second.paramCount != argCount) continue;
            if (only) return nullptr;  // several helpers of that name: not this file's, so unknown
            only = &it->second;
        }
        return only;
    }

    const Lookup* callAt(const SourceFile& f, std::size_t i) const {
        const Tokens& t = f.tokens;
        if (t[i].kind != Token::Identifier || !(t[i + 1].kind == Token::Punct && t[i + 1].text == "(")) return nullptr;
        const Lookup* found = lookupNamed(f, t[i].text, arguments(t, i + 1).size());
        if (!found) return nullptr;
        // A member call on some other object (`label.text(..)`) is not a look-up, nor a definition.
        if (i > 0 && t[i - 1].kind == Token::Punct && (t[i - 1].text == "." || t[i - 1].text == ">")) return nullptr;
        return found;
    }

    // `constexpr const char* kName = "literal";` anywhere: tables named by constants.
    void collectConstants() {
        for (const auto& f : files_) {
            const Tokens& t = f.tokens;
            for (std::size_t i = 0; i + 3 < t.size(); ++i)
                if (t[i].kind == Token::Identifier && t[i + 1].text == "=" && t[i + 2].kind == Token::Literal &&
                    t[i + 3].text == ";")
                    constants_[t[i].text].emplace_back(f.path, t[i + 2].text);
        }
    }

    // A table named by a literal, or by a constant: the calling file's own, else that of its header
    // or source, else the only one of that name (names such as kTable mean other things elsewhere).
    std::string tableOf(const SourceFile& f, std::pair<std::size_t, std::size_t> arg) const {
        const Tokens& t = f.tokens;
        for (std::size_t k = arg.first; k < arg.second; ++k) {
            if (t[k].kind == Token::Literal) return t[k].text;
        }
        if (arg.second > arg.first && t[arg.second - 1].kind == Token::Identifier) {
            auto it = constants_.find(t[arg.second - 1].text);
            if (it != constants_.end()) {
                const auto stem = [](const std::string& path) { return fs::path(path).replace_extension().string(); };
                for (const auto& [path, value] : it->second)
                    if (path == f.path) return value;
                for (const auto& [path, value] : it->second)
                    if (stem(path) == stem(f.path)) return value;
                // Elsewhere only a constant by its name (kTable), never a local or a parameter.
                const std::string& name = it->first;
                if (it->second.size() == 1 && name.size() > 1 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1])))
                    return it->second.front().second;
            }
        }
        return {};
    }

    // A function that hands one of its parameters to a look-up as the key is a look-up itself.
    void findWrappers() {
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& f : files_) {
                const Tokens& t = f.tokens;
                for (std::size_t i = 0; i + 1 < t.size(); ++i) {
                    const Lookup* lookup = callAt(f, i);
                    if (!lookup) continue;
                    const Function* fn = enclosing(f.fns, i);
                    if (!fn || fn->name.empty() || fn->name == t[i].text) continue;
                    const auto args = arguments(t, i + 1);
                    if (lookup->keyArgs.empty() || args.size() <= lookup->keyArgs.front()) continue;
                    const auto key = args[lookup->keyArgs.front()];
                    if (key.second - key.first != 1 || t[key.first].kind != Token::Identifier) continue;
                    const auto param = std::find(fn->params.begin(), fn->params.end(), t[key.first].text);
                    if (param == fn->params.end()) continue;
                    const auto index = static_cast<std::size_t>(param - fn->params.begin());
                    auto& helpers = fileLookups_[stemOf(f.path)];
                    if (auto known = helpers.find(fn->name); known != helpers.end()) {
                        auto& keys = known->second.keyArgs;  // a second key parameter of a known helper
                        if (std::find(keys.begin(), keys.end(), index) == keys.end()) {
                            keys.push_back(index);
                            grew = true;
                        }
                        continue;
                    }
                    Lookup wrapper{{index}, lookup->table, 0, fn->params.size()};
                    if (wrapper.table.empty() && args.size() > lookup->tableArg) {
                        const auto tableArg = args[lookup->tableArg];
                        wrapper.table = tableOf(f, tableArg);
                        if (wrapper.table.empty() && tableArg.second - tableArg.first == 1) {
                            const auto tp = std::find(fn->params.begin(), fn->params.end(), t[tableArg.first].text);
                            if (tp == fn->params.end()) continue;
                            wrapper.tableArg = static_cast<std::size_t>(tp - fn->params.begin());
                        }
                    }
                    helpers[fn->name] = wrapper;
                    grew = true;
                }
            }
        }
    }

    // Keys that a function returns (`const char* fooKey(..) { ... return "key"; ... }`), found as
    // for an argument: literals, or names of arrays and locals that hold them.
    // The function is looked for in the calling file, else in the files of the same name (its
    // header or source): a common name such as `text` or `name` means different things elsewhere.
    std::vector<std::string> returnedLiterals(const SourceFile& caller, const std::string& name, int depth) const {
        std::vector<std::string> out;
        if (depth > 3) return out;
        const auto defines = [&](const SourceFile& f) {
            return std::any_of(f.fns.begin(), f.fns.end(), [&](const Function& fn) { return fn.name == name; });
        };
        const auto stem = [](const std::string& path) { return fs::path(path).replace_extension().string(); };
        const bool local = defines(caller);
        for (const auto& f : files_) {
            if (local ? &f != &caller : stem(f.path) != stem(caller.path)) continue;
            for (const auto& fn : f.fns) {
                if (fn.name != name) continue;
                for (std::size_t k = fn.bodyBegin; k + 1 < fn.bodyEnd; ++k) {
                    if (f.tokens[k].text != "return" || f.tokens[k].kind != Token::Identifier) continue;
                    std::size_t end = k + 1;
                    while (end < fn.bodyEnd && f.tokens[end].text != ";") ++end;
                    for (auto& key : keysOf(f, k, {k + 1, end}, depth + 1)) out.push_back(key);
                }
            }
        }
        return out;
    }

    // The keys an argument can take: its literals; for a bare name, the literals assigned to it in
    // the same function (or file); for a call, the literals the called function returns.
    std::vector<std::string> keysOf(const SourceFile& f, std::size_t call, std::pair<std::size_t, std::size_t> arg,
                                    int depth = 0) const {
        const Tokens& t = f.tokens;
        std::vector<std::string> keys;
        for (std::size_t k = arg.first; k < arg.second; ++k) {
            if (t[k].kind == Token::Literal) {
                keys.push_back(t[k].text);
            } else if (t[k].kind == Token::Identifier && k + 1 < arg.second && t[k + 1].text == "(") {
                for (auto& key : returnedLiterals(f, t[k].text, depth)) keys.push_back(key);
                k = closing(t, k + 1) - 1;
            }
        }
        if (!keys.empty()) return keys;
        for (std::size_t k = arg.first; k < arg.second; ++k) {
            if (t[k].kind != Token::Identifier) continue;
            const Function* fn = enclosing(f.fns, call);
            const std::size_t from = fn ? fn->bodyBegin : 0;
            for (std::size_t d = from; d + 1 < call; ++d) {
                if (t[d].text != t[k].text || t[d].kind != Token::Identifier) continue;
                std::size_t v = d + 1;
                if (t[v].text == "[") v = closing(t, v);  // an array: name[] = {...}
                if (v >= t.size() || !(t[v].text == "=" || t[v].text == "{")) continue;
                for (std::size_t e = v + 1; e < call && t[e].text != ";"; ++e) {
                    if (t[e].kind == Token::Literal) keys.push_back(t[e].text);
                    if (t[e].kind == Token::Identifier && e + 1 < call && t[e + 1].text == "(") {
                        // A call's own arguments are not keys; what it returns may be.
                        for (auto& key : returnedLiterals(f, t[e].text, depth)) keys.push_back(key);
                        e = closing(t, e + 1) - 1;
                    }
                }
            }
        }
        return keys;
    }

    std::vector<SourceFile> files_;
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> constants_;  // name -> (file, value)
    std::map<std::string, Lookup> lookups_;                                  // the platform's look-ups
    std::map<std::string, std::map<std::string, Lookup>> fileLookups_;      // helpers by file stem, then name
};

std::map<std::string, std::set<std::string>> loadTables() {
    std::map<std::string, std::set<std::string>> tables;
    for (const auto& e : fs::directory_iterator(kResources / "strings" / "en")) {
        if (e.path().extension() != ".json") continue;
        const auto json = nlohmann::json::parse(readFile(e.path()), nullptr, false);
        EXPECT_TRUE(json.is_object()) << e.path();
        if (!json.is_object()) continue;
        auto& keys = tables[e.path().stem().string()];
        for (const auto& [key, value] : json.items()) {
            EXPECT_TRUE(value.is_string()) << e.path().filename() << " " << key;
            keys.insert(key);
        }
    }
    return tables;
}

// Values of the layout files that name texts: (file, dictionary key) -> table.
struct LayoutKey {
    const char* file;
    const char* dictKey;
    const char* table;
};
const LayoutKey kLayoutKeys[] = {
    {"navigation.plist", "Title", "Common"},
    {"navigation.plist", "ViewTitle", "Common"},
};

void collectPlistKeys(const platform::PlistValue& v, const LayoutKey& layout, std::vector<Use>& out) {
    if (const auto* dict = v.dictValue()) {
        for (const auto& [key, value] : *dict) {
            if (key == layout.dictKey && value.stringValue())
                out.push_back({layout.table, *value.stringValue(), std::string("resources/") + layout.file});
            collectPlistKeys(value, layout, out);
        }
    } else if (const auto* array = v.arrayValue()) {
        for (const auto& item : *array) collectPlistKeys(item, layout, out);
    }
}

// Columns of the static store's data files whose values are keys of a table: (file, column) -> table.
struct DataKey {
    const char* file;
    const char* column;
    const char* table;
};
const DataKey kDataKeys[] = {
    {"static/poi_categories.csv", "name", "PoiCategories"},
};

// The values of one column of a simple CSV file (no quoted commas).
std::vector<std::string> csvColumn(const fs::path& path, const std::string& column) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> values;
    if (!std::getline(in, line)) return values;
    const auto split = [](const std::string& l) {
        std::vector<std::string> cells;
        std::stringstream s(l);
        for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
        return cells;
    };
    const auto header = split(line);
    const auto at = std::find(header.begin(), header.end(), column);
    if (at == header.end()) return values;
    const auto index = static_cast<std::size_t>(at - header.begin());
    while (std::getline(in, line)) {
        const auto cells = split(line);
        if (index < cells.size() && !cells[index].empty()) values.push_back(cells[index]);
    }
    return values;
}

std::string missingList(const std::vector<Use>& uses, const std::map<std::string, std::set<std::string>>& tables,
                        const std::set<std::string>& allowed) {
    std::set<std::string> missing;
    for (const auto& u : uses) {
        auto table = tables.find(u.table);
        if (table != tables.end() && table->second.count(u.key)) continue;
        if (allowed.count(u.table + "/" + u.key)) continue;
        missing.insert(u.table + "/" + u.key + "  (" + u.where + ")");
    }
    std::string text;
    for (const auto& m : missing) text += "\n  " + m;
    return text;
}

}  // namespace

TEST(StringKeys, EveryKeyUsedInTheSourcesHasAnEnglishText) {
    const auto tables = loadTables();
    Scanner scanner(repositorySources());
    ASSERT_GT(scanner.fileCount(), 100u) << "the sources were not found under " << kSourceRoot;
    const auto uses = scanner.uses();
    std::set<std::string> seen;
    for (const auto& u : uses) seen.insert(u.table + "/" + u.key);
    // The scan must see the usual forms, or it checks nothing: a direct call, a file-local helper,
    // a helper with its table as a parameter, keys picked from an array and a key returned by a
    // function.
    for (const char* known : {"Common/not_built_message", "Common/button_ok", "Ephemeris/event_no_rise_set",
                              "Ephemeris/eclipse_total_moon", "Common/week_day_abbr_su", "Calculators/exposure_filter_stops"})
        EXPECT_TRUE(seen.count(known)) << known << " was not found by the scan";
    EXPECT_EQ(missingList(uses, tables, kPendingKeys), "") << "keys without an English text";
    for (const auto& pending : kPendingKeys) {
        const auto slash = pending.find('/');
        const auto table = tables.find(pending.substr(0, slash));
        EXPECT_FALSE(table != tables.end() && table->second.count(pending.substr(slash + 1)))
            << pending << " has its text now: remove it from kPendingKeys";
        EXPECT_TRUE(seen.count(pending)) << pending << " is no longer used: remove it from kPendingKeys";
    }
}

TEST(StringKeys, EveryKeyOfTheLayoutAndDataFilesHasAnEnglishText) {
    const auto tables = loadTables();
    std::vector<Use> uses;
    for (const auto& layout : kLayoutKeys) {
        auto plist = platform::PropertyListSerialization::propertyListWithContentsOfFile((kResources / layout.file).string());
        ASSERT_TRUE(plist) << layout.file;
        collectPlistKeys(*plist, layout, uses);
    }
    EXPECT_GT(uses.size(), 10u);
    for (const auto& data : kDataKeys) {
        const auto values = csvColumn(kResources / data.file, data.column);
        EXPECT_FALSE(values.empty()) << data.file << " has no column " << data.column;
        for (const auto& v : values) uses.push_back({data.table, v, std::string("resources/") + data.file});
    }
    EXPECT_EQ(missingList(uses, tables, {}), "") << "keys without an English text";
}

// The scan itself: helpers, arrays, locals and returned keys are followed; comments and member
// calls of the same name are not look-ups.
TEST(StringKeys, TheScanFollowsHelpersArraysAndReturnedKeys) {
    const std::string header = R"(
inline constexpr const char* kTable = "Tbl";
std::string inTable(const char* table, const std::string& key);
)";
    const std::string helpers = R"(
std::string inTable(const char* table, const std::string& key) { return platform::localizedString(key, table); }
)";
    const std::string source = R"(
#include "a.h"
#include "ui/CommonText.h"
namespace {
const char* lightKey(int n) { if (n) return "light_day"; return "light_night"; }
const char* typeKey(int n) {
    static const char* const kKeys[] = {"type_a", "type_b"};
    return n >= 0 && n < 2 ? kKeys[n] : nullptr;
}
std::string typeText(int n) {
    const char* key = typeKey(n);
    return key ? common(key) : std::string();
}
}
void f(int n) {
    // localizedString("commented_out", "Common");
    /* common("commented_too") */
    static const char* keys[] = {"array_a",
                                 "array_b"};
    auto a = platform::localizedString(keys[n], "Ephemeris");
    auto b = common(n ? "ternary_a" : "ternary_b");
    auto c = inTable("Calculators", "with_table");
    auto d = inTable(kTable, lightKey(n));
    auto e = label.common("member_call");
    const char* picked = n ? "local_a" : "local_b";
    auto g = platform::localizedStringForKey(picked, "", "Common");
    auto h = common(someRuntimeValue()) + std::to_string(10'000) + '"';
    const auto twoLines = [](const char* first, const char* second) { return common(first) + common(second); };
    auto j = twoLines("lambda_a", "lambda_b");
    const std::string* title = stringFor(dict, "Title");
    auto i = common(*title);
}
)";
    const std::string commonText = R"(
inline std::string common(const char* key) { return platform::localizedString(key, "Common"); }
)";
    Scanner scanner({{"a.h", header}, {"a.cpp", helpers}, {"ui/CommonText.h", commonText}, {"b.cpp", source}});
    std::map<std::string, std::string> found;
    for (const auto& u : scanner.uses()) found[u.table + "/" + u.key] = u.where;
    const std::map<std::string, std::string> expected = {
        {"Common/type_a", "b.cpp:12"},        {"Common/type_b", "b.cpp:12"},        {"Ephemeris/array_a", "b.cpp:20"},
        {"Ephemeris/array_b", "b.cpp:20"},    {"Common/ternary_a", "b.cpp:21"},     {"Common/ternary_b", "b.cpp:21"},
        {"Calculators/with_table", "b.cpp:22"}, {"Tbl/light_day", "b.cpp:23"},      {"Tbl/light_night", "b.cpp:23"},
        {"Common/local_a", "b.cpp:26"},       {"Common/local_b", "b.cpp:26"},       {"Common/lambda_a", "b.cpp:29"},
        {"Common/lambda_b", "b.cpp:29"},
    };
    EXPECT_EQ(found, expected);
}
