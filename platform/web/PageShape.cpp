#include "platform/web/PageShape.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Names = std::set<std::string, std::less<>>;

bool among(const Names& names, std::string_view name) { return names.count(name) != 0; }

// Elements that never hold others.
const Names kVoidElements = {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img",
                             "input", "keygen", "link", "meta", "param", "source", "track", "wbr"};
// The parser's "special" elements: an end tag of another name never closes past one of them.
const Names kSpecialElements = {
    "address", "applet",   "area",    "article", "aside",    "base",     "basefont", "bgsound",  "blockquote", "body",
    "br",      "button",   "caption", "center",  "col",      "colgroup", "dd",       "details",  "dir",        "div",
    "dl",      "dt",       "embed",   "fieldset", "figcaption", "figure", "footer",  "form",     "frame",      "frameset",
    "h1",      "h2",       "h3",      "h4",      "h5",       "h6",       "head",     "header",   "hgroup",     "hr",
    "html",    "iframe",   "img",     "input",   "keygen",   "li",       "link",     "listing",  "main",       "marquee",
    "menu",    "meta",     "nav",     "noembed", "noframes", "noscript", "object",   "ol",       "p",          "param",
    "plaintext", "pre",    "script",  "section", "select",   "source",   "style",    "summary",  "table",      "tbody",
    "td",      "template", "textarea", "tfoot",  "th",       "thead",    "title",    "tr",       "track",      "ul",
    "wbr",     "xmp"};
// Formatting elements: closed by another element's end, they are opened again by the next text.
const Names kFormattingElements = {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small", "strike", "strong", "tt", "u"};
// Start tags that close an open paragraph first.
const Names kClosesParagraph = {"address", "article", "aside", "blockquote", "center", "dd", "details",
                                "dir",     "div",     "dl",    "dt",         "fieldset", "figcaption", "figure", "footer",
                                "form",    "h1",      "h2",    "h3",         "h4",     "h5",  "h6",  "header", "hgroup",
                                "hr",      "li",      "listing", "main",     "menu",   "nav", "ol",  "p",      "plaintext",
                                "pre",     "section", "summary", "ul",       "xmp"};
// End tags of these close the element when it is in scope, whatever lies above it.
const Names kBlockEnds = {"address", "applet",  "article", "aside",  "blockquote", "button", "center", "details",
                          "dir",     "div",     "dl",      "fieldset", "figcaption", "figure", "footer", "header", "hgroup",
                          "listing", "main",    "marquee", "menu",   "nav",        "object", "ol",     "pre",     "section",
                          "summary", "ul"};
// Elements whose closing clears the formatting elements opened within them.
const Names kMarkers = {"applet", "caption", "marquee", "object", "td", "template", "th"};
// Elements whose text runs to their own end tag, tags and all.
const Names kRawText = {"iframe", "noembed", "noframes", "script", "style", "textarea", "title", "xmp"};
const Names kHeadings = {"h1", "h2", "h3", "h4", "h5", "h6"};
const Names kTableSections = {"tbody", "tfoot", "thead"};
const Names kTableParts = {"caption", "col", "colgroup", "tbody", "td", "tfoot", "th", "thead", "tr"};
// In a drawing (svg, math) these start tags end the drawing: its elements are closed first.
const Names kLeavesForeign = {"b",  "big", "blockquote", "body", "br", "center", "code",    "dd",     "div",  "dl",
                              "dt", "em",  "embed",      "h1",   "h2", "h3",     "h4",      "h5",     "h6",   "head",
                              "hr", "i",   "img",        "li",   "listing", "menu", "meta", "nobr", "ol",  "p",
                              "pre", "ruby", "s",        "small", "span", "strong", "strike", "sub", "sup", "table",
                              "tt", "u",   "ul",         "var"};
// The names the parser knows: it takes every other name for one and the same unknown element, so
// that an end tag of any unknown name closes the nearest unknown element.
const Names kKnownNames = {
    "a", "abbr", "acronym", "address", "annotation-xml", "applet", "area", "article", "aside", "audio", "b", "base",
    "basefont", "bdi", "bdo", "bgsound", "big", "blink", "blockquote", "body", "br", "button", "canvas", "caption",
    "center", "cite", "code", "col", "colgroup", "data", "datalist", "dd", "del", "desc", "details", "dfn", "dir", "div",
    "dl", "dt", "em", "embed", "fieldset", "figcaption", "figure", "font", "footer", "foreignobject", "form", "frame",
    "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head", "header", "hgroup", "hr", "html", "i", "iframe", "image",
    "img", "input", "ins", "isindex", "kbd", "keygen", "label", "legend", "li", "link", "listing", "main", "malignmark",
    "map", "mark", "marquee", "math", "menu", "menuitem", "meta", "meter", "mglyph", "mi", "mn", "mo", "ms", "mtext",
    "multicol", "nav", "nextid", "nobr", "noembed", "noframes", "noscript", "object", "ol", "optgroup", "option",
    "output", "p", "param", "plaintext", "pre", "progress", "q", "rb", "rp", "rt", "rtc", "ruby", "s", "samp", "script",
    "section", "select", "small", "source", "spacer", "span", "strike", "strong", "style", "sub", "summary", "sup",
    "svg", "table", "tbody", "td", "template", "textarea", "tfoot", "th", "thead", "time", "title", "tr", "track", "tt",
    "u", "ul", "var", "video", "wbr", "xmp"};
const char* const kUnknownName = "?";

// Elements of a drawing whose content is HTML again (of an svg drawing, of a math one).
const Names kSvgIntegrationPoints = {"desc", "foreignobject", "title"};
const Names kMathIntegrationPoints = {"mi", "mn", "mo", "ms", "mtext"};

enum class Scope { Default, Button, ListItem, Table, Select };
constexpr Scope kScopes[] = {Scope::Default, Scope::Button, Scope::ListItem, Scope::Table, Scope::Select};
enum class Mode { Body, Table, TableBody, Row, Cell, Caption, ColumnGroup, Select, SelectInTable, Template };

struct Open {
    std::string name;
    bool foreign = false;      // an element of a drawing
    bool svg = false;          // of an svg drawing (else of a math one)
    bool htmlInside = false;   // an annotation of a math drawing that holds HTML
    bool inTable = false;      // a select inside a table (not inside a template there)
    // What its name makes it, worked out once.
    bool special = false;         // an end tag of another name stops at it
    bool marker = false;
    unsigned char barriers = 0;   // the scopes it bounds, a bit each
    signed char mode = -1;        // the insertion mode it sets, if any
    bool formatting = false;   // still among the active formatting elements
    std::string attributes;    // a formatting element's, as written (three alike at most stay active)
    std::size_t mark = 0;      // a marker's: how many closed formatting elements were waiting when it opened
};

struct Waiting {
    std::string name, attributes;
};

struct Tag {
    std::string name;     // as the parser tells HTML elements apart (any unknown name is one)
    std::string written;  // as written, in lower case: how a drawing's elements are told apart
    std::string attributes;
    bool end = false;
    bool selfClosing = false;
};

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

class Scanner {
public:
    Scanner(std::size_t depthLimit, std::size_t elementLimit) : depthLimit_(depthLimit), elementLimit_(elementLimit) {
        shape_.elements = 3;  // html, head and body, written or implied
        shape_.depth = 2;
    }

    PageShape run(std::string_view html) {
        const std::size_t n = html.size();
        std::size_t i = 0;
        quirks_ = !startsWithPlainDoctype(html);
        while (i < n && !over()) {
            const std::size_t lt = html.find('<', i);
            if (lt != i) {
                text(html.substr(i, lt == std::string_view::npos ? n - i : lt - i));
                if (lt == std::string_view::npos) break;
            }
            i = lt;
            if (i + 1 >= n) {
                text("<");
                break;
            }
            if (html.compare(i, 4, "<!--") == 0) {
                i = commentEnd(html, i + 4);
                continue;
            }
            if (html[i + 1] == '!' || html[i + 1] == '?' || (html[i + 1] == '/' && i + 2 < n && !std::isalpha(static_cast<unsigned char>(html[i + 2])))) {
                // A declaration or a bogus comment: to the next '>'.
                if (html[i + 1] == '/' && i + 2 < n && html[i + 2] == '>') {
                    i += 3;
                    continue;
                }
                const auto end = html.find('>', i + 2);
                i = end == std::string_view::npos ? n : end + 1;
                continue;
            }
            const bool end = html[i + 1] == '/';
            if (!std::isalpha(static_cast<unsigned char>(html[i + (end ? 2 : 1)]))) {
                text("<");  // a '<' that starts no tag is text
                ++i;
                continue;
            }
            Tag tag;
            i = readTag(html, i + (end ? 2 : 1), tag);
            tag.end = end;
            tag.written = tag.name;
            if (!among(kKnownNames, tag.name)) tag.name = kUnknownName;
            if (end) {
                endTag(tag.name, tag.written);
                continue;
            }
            const bool foreignHere = inForeignContent();
            startTag(tag);
            // In a frameset the parser leaves such tags out and reads what follows as tags: so does
            // the scan, wherever a frameset is open.
            const bool opened = !foreignHere && topIs(tag.name) && !framesetOpen();
            if (tag.name == "plaintext" && opened) {
                if (i < n) text(html.substr(i));  // the rest is text
                break;
            }
            if (opened && among(kRawText, tag.name)) {
                // Its text runs to its end tag, whatever it holds; then it is closed.
                i = rawTextEnd(html, i, tag.name);
            }
        }
        return shape_;
    }

private:
    bool over() const { return shape_.depth > depthLimit_ || shape_.elements > elementLimit_; }

    static bool startsWithPlainDoctype(std::string_view html) {
        std::size_t i = 0;
        while (i < html.size() && isSpace(html[i])) ++i;
        const std::string_view want = "<!doctype html>";
        std::size_t k = 0;
        for (std::size_t j = i; j < html.size() && k < want.size(); ++j) {
            const char c = lower(html[j]);
            if (want[k] == ' ' ? !isSpace(c) : c != want[k]) return false;
            ++k;
            if (want[k - 1] == ' ')
                while (j + 1 < html.size() && isSpace(html[j + 1])) ++j;
        }
        return k == want.size();
    }

    // Where a comment opened at `from` (just past "<!--") ends, as the tokenizer ends it.
    static std::size_t commentEnd(std::string_view html, std::size_t from) {
        if (html.compare(from, 1, ">") == 0) return from + 1;   // "<!-->"
        if (html.compare(from, 2, "->") == 0) return from + 2;  // "<!--->"
        const auto plain = html.find("-->", from);
        const auto bang = html.find("--!>", from);
        if (plain == std::string_view::npos && bang == std::string_view::npos) return html.size();
        return plain < bang ? plain + 3 : bang + 4;
    }

    // Reads a tag's name and attributes from `from` (its first letter) to past its '>', as the
    // tokenizer reads them: quotes open only a value, after '='.
    static std::size_t readTag(std::string_view html, std::size_t from, Tag& tag) {
        const std::size_t n = html.size();
        std::size_t j = from;
        while (j < n && !isSpace(html[j]) && html[j] != '/' && html[j] != '>') {
            if (tag.name.size() < 64) tag.name += lower(html[j]);
            ++j;
        }
        const std::size_t attributesFrom = j;
        for (;;) {
            while (j < n && (isSpace(html[j]) || html[j] == '/')) {
                if (html[j] == '/' && j + 1 < n && html[j + 1] == '>') tag.selfClosing = true;
                ++j;
            }
            if (j >= n) break;
            if (html[j] == '>') break;
            // A name (a first '=' belongs to it), then perhaps a value.
            ++j;
            while (j < n && !isSpace(html[j]) && html[j] != '/' && html[j] != '>' && html[j] != '=') ++j;
            while (j < n && isSpace(html[j])) ++j;
            if (j < n && html[j] == '=') {
                ++j;
                while (j < n && isSpace(html[j])) ++j;
                if (j < n && (html[j] == '"' || html[j] == '\'')) {
                    const auto close = html.find(html[j], j + 1);
                    j = close == std::string_view::npos ? n : close + 1;
                } else {
                    while (j < n && !isSpace(html[j]) && html[j] != '>') ++j;
                }
            }
        }
        tag.attributes.assign(html.substr(attributesFrom, std::min(j, n) - attributesFrom));
        return j < n ? j + 1 : n;
    }

    // Where the text of a raw-text element that starts at `from` ends: at its end tag.
    static std::size_t rawTextEnd(std::string_view html, std::size_t from, const std::string& name) {
        const std::size_t n = html.size();
        for (std::size_t k = from;;) {
            k = html.find("</", k);
            if (k == std::string_view::npos) return n;
            std::size_t m = 0;
            while (m < name.size() && k + 2 + m < n && lower(html[k + 2 + m]) == name[m]) ++m;
            if (m == name.size()) return k;
            k += 2;
        }
    }

    // An annotation's encoding says it holds HTML.
    static bool holdsHtml(const std::string& attributes) {
        std::string a;
        for (char c : attributes) a += lower(c);
        return a.find("encoding") != std::string::npos &&
               (a.find("text/html") != std::string::npos || a.find("application/xhtml+xml") != std::string::npos);
    }

    bool framesetOpen() const { return framesets_ > 0; }
    // Keeps the counts of open templates and framesets.
    void opened(const Open& o, int by) {
        if (o.foreign) return;
        if (o.name == "template") templates_ += by;
        if (o.name == "frameset") framesets_ += by;
    }

    bool inForeignContent() const {
        return !stack_.empty() && stack_.back().foreign && !integrationPoint(stack_.back());
    }

    void count(std::size_t elements = 1) { shape_.elements += elements; }
    // An element that holds nothing, in the current one.
    void leaf() {
        count();
        shape_.depth = std::max(shape_.depth, stack_.size() + 3);
    }

    static bool integrationPoint(const Open& o) {
        return o.foreign && (o.htmlInside || among(o.svg ? kSvgIntegrationPoints : kMathIntegrationPoints, o.name));
    }

    void push(const std::string& name, bool foreign, const std::string& attributes = {}, bool svg = false) {
        Open o;
        o.name = name;
        o.foreign = foreign;
        o.svg = svg;
        if (!foreign && among(kFormattingElements, name)) {
            o.formatting = true;
            o.attributes = attributes;
        }
        o.mark = waiting_.size();
        if (!foreign && name == "select")
            for (std::size_t j = stack_.size(); j-- > 0;) {
                if (stack_[j].foreign) continue;
                if (stack_[j].name == "template") break;
                if (stack_[j].name == "table") {
                    o.inTable = true;
                    break;
                }
            }
        opened(o, 1);
        classify(o);
        if (o.marker) markers_.push_back(stack_.size());
        if (o.mode >= 0) modes_.push_back(stack_.size());
        stack_.push_back(std::move(o));
        count();
        shape_.depth = std::max(shape_.depth, stack_.size() + 2);
    }

    // Closes the open elements from the top down to and including the one at `index`.
    void popThrough(std::size_t index) {
        // The formatting elements closed wait in the order they were opened.
        std::size_t at = waiting_.size();
        while (stack_.size() > index) {
            const Open& top = stack_.back();
            at = std::min(at, waiting_.size());
            if (top.formatting) waiting_.insert(waiting_.begin() + static_cast<std::ptrdiff_t>(at), {top.name, top.attributes});
            if (top.marker) {
                waiting_.resize(std::min(waiting_.size(), top.mark));
                markers_.pop_back();
            }
            if (top.mode >= 0) modes_.pop_back();
            opened(top, -1);
            stack_.pop_back();
        }
        dropRemovedTop();
    }
    // The parser takes an element out of the middle of its open elements (a form's end, a link
    // opened inside a link): what was opened inside it stays inside it in the tree, so its place
    // still counts toward the depth, with no name, until what lies above it is closed.
    void removeAt(std::size_t index) {
        Open& o = stack_[index];
        opened(o, -1);
        o.name.clear();
        o.formatting = false;
        o.foreign = false;
        classify(o);
        reindex();
        dropRemovedTop();
    }
    void dropRemovedTop() {
        while (!stack_.empty() && stack_.back().name.empty()) stack_.pop_back();
    }
    void popTop() {
        if (!stack_.empty()) popThrough(stack_.size() - 1);
    }
    bool topIs(std::string_view name) const { return !stack_.empty() && !stack_.back().foreign && stack_.back().name == name; }

    static bool barrier(const Open& o, Scope scope) { return (o.barriers >> static_cast<int>(scope)) & 1u; }
    static bool boundsScope(const Open& o, Scope scope) {
        if (o.name.empty()) return false;  // taken out
        // (Table scope is bounded by HTML's table and template alone.)
        if (o.foreign) return scope == Scope::Select || (scope != Scope::Table && integrationPoint(o));
        const std::string& n = o.name;
        switch (scope) {
            case Scope::Table: return n == "table" || n == "template";
            case Scope::Select: return n != "optgroup" && n != "option";
            case Scope::Button: if (n == "button") return true; break;
            case Scope::ListItem: if (n == "ol" || n == "ul") return true; break;
            case Scope::Default: break;
        }
        return n == "applet" || n == "caption" || n == "marquee" || n == "object" || n == "table" || n == "td" ||
               n == "template" || n == "th";
    }

    static void classify(Open& o) {
        o.special = !o.name.empty() && ((!o.foreign && among(kSpecialElements, o.name)) || integrationPoint(o));
        o.marker = !o.foreign && among(kMarkers, o.name);
        o.barriers = 0;
        for (Scope scope : kScopes)
            if (boundsScope(o, scope)) o.barriers |= static_cast<unsigned char>(1u << static_cast<int>(scope));
        o.mode = -1;
        if (o.foreign) return;
        const std::string& n = o.name;
        Mode m;
        if (n == "select") m = o.inTable ? Mode::SelectInTable : Mode::Select;
        else if (n == "td" || n == "th") m = Mode::Cell;
        else if (n == "tr") m = Mode::Row;
        else if (among(kTableSections, n)) m = Mode::TableBody;
        else if (n == "caption") m = Mode::Caption;
        else if (n == "colgroup") m = Mode::ColumnGroup;
        else if (n == "table") m = Mode::Table;
        else if (n == "template") m = Mode::Template;
        else return;
        o.mode = static_cast<signed char>(m);
    }
    // Where the open markers and the elements that set a mode stand, found again.
    void reindex() {
        markers_.clear();
        modes_.clear();
        for (std::size_t k = 0; k < stack_.size(); ++k) {
            if (stack_[k].marker) markers_.push_back(k);
            if (stack_[k].mode >= 0) modes_.push_back(k);
        }
    }

    // The topmost open element of one of `names` that is in scope.
    std::optional<std::size_t> inScope(std::initializer_list<std::string_view> names, Scope scope) const {
        for (std::size_t k = stack_.size(); k-- > 0;) {
            const Open& o = stack_[k];
            if (!o.foreign && std::find(names.begin(), names.end(), o.name) != names.end()) return k;
            if (barrier(o, scope)) return std::nullopt;
        }
        return std::nullopt;
    }
    std::optional<std::size_t> inScope(std::string_view name, Scope scope) const { return inScope({name}, scope); }

    // Where the closed formatting elements that text opens again begin: past the innermost open marker.
    std::size_t waitingFrom() const {
        return markers_.empty() ? 0 : std::min(stack_[markers_.back()].mark, waiting_.size());
    }
    std::size_t innermostMarker() const { return markers_.empty() ? 0 : markers_.back() + 1; }

    // Text (and most inline tags) opens again the formatting elements closed by another's end.
    void reconstruct() {
        const std::size_t from = waitingFrom();
        const std::vector<Waiting> again(waiting_.begin() + static_cast<std::ptrdiff_t>(from), waiting_.end());
        waiting_.resize(from);
        for (const Waiting& w : again) {
            push(w.name, false, w.attributes);
            if (over()) return;
        }
    }

    void text(std::string_view characters) {
        if (inForeignContent()) return;
        const Mode now = mode();
        if (now == Mode::Select) return;
        // In a table, white space goes into the table itself; other text is laid before it, and
        // only that opens the formatting elements again.
        const bool table = now == Mode::Table || now == Mode::TableBody || now == Mode::Row;
        if (table && std::all_of(characters.begin(), characters.end(), isSpace)) return;
        reconstruct();
    }

    // Forgets the waiting formatting element at `k`, keeping the markers' counts in step.
    void forgetWaiting(std::size_t k) {
        waiting_.erase(waiting_.begin() + static_cast<std::ptrdiff_t>(k));
        for (Open& o : stack_)
            if (o.marker && o.mark > k) --o.mark;
    }

    // A formatting element opened: at most three alike stay active (the earliest goes).
    void keepThreeAlike(const std::string& name, const std::string& attributes) {
        std::size_t alike = 0;
        const std::size_t marker = innermostMarker(), from = waitingFrom();
        for (std::size_t k = marker; k < stack_.size(); ++k)
            alike += stack_[k].formatting && stack_[k].name == name && stack_[k].attributes == attributes;
        for (std::size_t k = from; k < waiting_.size(); ++k)
            alike += waiting_[k].name == name && waiting_[k].attributes == attributes;
        if (alike < 3) return;
        // An open one stops being active (it stays open); only when none is open does a waiting one go.
        for (std::size_t k = marker; k < stack_.size(); ++k)
            if (stack_[k].formatting && stack_[k].name == name && stack_[k].attributes == attributes) {
                stack_[k].formatting = false;
                return;
            }
        for (std::size_t k = from; k < waiting_.size(); ++k)
            if (waiting_[k].name == name && waiting_[k].attributes == attributes) return forgetWaiting(k);
    }

    // The end of a formatting element, as the parser's adoption of misnested tags takes it.
    void adopt(const std::string& name) {
        for (int round = 0; round < 8; ++round) {
            if (topIs(name) && !stack_.back().formatting) {
                popTop();
                return;
            }
            // The last active one of that name: one waiting (closed) is simply forgotten.
            const std::size_t from = waitingFrom();
            for (std::size_t k = waiting_.size(); k-- > from;)
                if (waiting_[k].name == name) return forgetWaiting(k);
            std::optional<std::size_t> element;
            for (std::size_t k = stack_.size(); k-- > innermostMarker();)
                if (stack_[k].formatting && stack_[k].name == name) {
                    element = k;
                    break;
                }
            if (!element) return otherEnd(name);
            for (std::size_t k = stack_.size(); k-- > *element + 1;)
                if (barrier(stack_[k], Scope::Default)) return;  // not in scope: passed over
            std::optional<std::size_t> block;
            for (std::size_t k = *element + 1; k < stack_.size(); ++k)
                if (stack_[k].special) {
                    block = k;
                    break;
                }
            if (!block) {
                stack_[*element].formatting = false;
                popThrough(*element);
                return;
            }
            // Between the element and the first block above it only three formatting elements
            // stay open; the element itself moves to just inside that block.
            Open moved = stack_[*element];
            std::vector<Open> kept;
            int formatting = 0;
            for (std::size_t k = *block; k-- > *element + 1;) {
                if (stack_[k].formatting && ++formatting <= 3) kept.insert(kept.begin(), stack_[k]);
            }
            std::vector<Open> next(stack_.begin(), stack_.begin() + static_cast<std::ptrdiff_t>(*element));
            next.insert(next.end(), kept.begin(), kept.end());
            next.insert(next.end(), stack_.begin() + static_cast<std::ptrdiff_t>(*block), stack_.begin() + static_cast<std::ptrdiff_t>(*block) + 1);
            next.push_back(moved);
            next.insert(next.end(), stack_.begin() + static_cast<std::ptrdiff_t>(*block) + 1, stack_.end());
            stack_ = std::move(next);
            reindex();
            count();  // the moved element is a new one
        }
    }

    // Any other end tag: closes the nearest element of its name unless a special element lies above it.
    void otherEnd(const std::string& name) {
        for (std::size_t k = stack_.size(); k-- > 0;) {
            const Open& o = stack_[k];
            if (!o.foreign && o.name == name) return popThrough(k);
            if (o.special) return;
        }
    }

    // The insertion mode the parser is in, as it works it out again from the open elements.
    Mode mode() const { return modes_.empty() ? Mode::Body : static_cast<Mode>(stack_[modes_.back()].mode); }

    // Closes elements until one of `names` (or a template) is on top.
    void clearBackTo(std::initializer_list<std::string_view> names) {
        for (std::size_t k = stack_.size(); k-- > 0;) {
            const Open& o = stack_[k];
            if (!o.foreign && (o.name == "template" || std::find(names.begin(), names.end(), o.name) != names.end())) {
                popThrough(k + 1);
                return;
            }
        }
        popThrough(0);
    }

    // Inside a template or a frameset every start tag opens an element and an end tag closes only
    // the element on top: nothing inside a template can close it or what lies under it, the
    // parser's template modes never keep more open than that, and in a frameset (or after one the
    // parser left out) it keeps no more open either.
    bool simpleRules() const { return templates_ > 0 || framesets_ > 0; }
    bool simpleStart(const Tag& tag) {
        if (inForeignContent() || !simpleRules()) return false;
        const std::string& n = tag.name;
        if (among(kVoidElements, n) || n == "image") return leaf(), true;
        if (n == "svg" || n == "math") return tag.selfClosing ? leaf() : push(n, true, {}, n == "svg"), true;
        // The rows and sections a table implies around its cells.
        // (Counted as if none were open yet, unless the element on top is one.)
        const Mode now = mode();
        const bool cell = n == "td" || n == "th";
        if ((n == "tr" && now != Mode::TableBody) || (cell && now != Mode::Row && now != Mode::TableBody)) push("tbody", false);
        if (cell && now != Mode::Row) push("tr", false);
        push(n, false);
        return true;
    }
    bool simpleEnd(const std::string& name) {
        if (inForeignContent() || !simpleRules()) return false;
        if (topIs(name)) {
            popTop();
        } else if (name == "p" || name == "br") {
            leaf();
        } else if (name == "template") {
            for (std::size_t k = stack_.size(); k-- > 0;)
                if (!stack_[k].foreign && stack_[k].name == name) {
                    popThrough(k);
                    break;
                }
        } else {
            count();  // passed over
        }
        return true;
    }

    void startTag(Tag& tag) {
        if (simpleStart(tag)) return;
        // In a drawing: its own elements, unless the tag ends the drawing.
        if (inForeignContent()) {
            const bool leaves = among(kLeavesForeign, tag.name);
            if (!leaves) {
                if (tag.selfClosing) leaf();
                else {
                    push(tag.written, true, {}, stack_.back().svg);
                    stack_.back().htmlInside = !stack_.back().svg && tag.written == "annotation-xml" && holdsHtml(tag.attributes);
                    classify(stack_.back());
                }
                return;
            }
            while (inForeignContent()) popTop();
        }
        if (tag.name == "image") tag.name = "img";
        for (int again = 0; again < 4; ++again) {
            switch (tableStart(tag)) {
                case Handled::Done: return;
                case Handled::Again: continue;
                case Handled::AsBody: return bodyStart(tag);
            }
        }
    }

    enum class Handled { Done, Again, AsBody };

    Handled tableStart(const Tag& tag) {
        const std::string& n = tag.name;
        const Mode now = mode();
        switch (now) {
            case Mode::SelectInTable:
            case Mode::Select:
                if (n == "option" || n == "optgroup") {
                    if (topIs("option")) popTop();
                    if (n == "optgroup" && topIs("optgroup")) popTop();
                    push(n, false);
                } else if (n == "select" || n == "input" || n == "keygen" || n == "textarea" ||
                           (now == Mode::SelectInTable && (among(kTableParts, n) || n == "table"))) {
                    const auto s = inScope("select", Scope::Select);
                    if (!s) return Handled::Done;
                    popThrough(*s);
                    return n == "select" ? Handled::Done : Handled::Again;
                } else if (n == "script" || n == "template") {
                    push(n, false);
                    if (n == "script") popTop();
                }
                return Handled::Done;  // anything else is left out
            case Mode::Body:
                if (among(kTableParts, n)) return Handled::Done;  // outside a table: left out
                return Handled::AsBody;
            case Mode::Template:
                // A template takes table parts as they come.
                if (n == "col") {
                    leaf();
                    return Handled::Done;
                }
                if (among(kTableParts, n)) {
                    push(n, false);
                    return Handled::Done;
                }
                return Handled::AsBody;
            case Mode::Cell:
                if (among(kTableParts, n)) {
                    if (auto cell = inScope({"td", "th"}, Scope::Table)) {
                        popThrough(*cell);
                        return Handled::Again;
                    }
                    return Handled::Done;
                }
                return Handled::AsBody;
            case Mode::Caption:
                if (among(kTableParts, n)) {
                    if (auto caption = inScope("caption", Scope::Table)) {
                        popThrough(*caption);
                        return Handled::Again;
                    }
                    return Handled::Done;
                }
                return Handled::AsBody;
            case Mode::ColumnGroup:
                if (n == "col") {
                    leaf();
                    return Handled::Done;
                }
                if (topIs("colgroup")) {
                    popTop();
                    return Handled::Again;
                }
                return Handled::AsBody;
            case Mode::Row:
                if (n == "td" || n == "th") {
                    clearBackTo({"tr"});
                    push(n, false);
                    return Handled::Done;
                }
                if (among(kTableParts, n)) {
                    if (auto row = inScope("tr", Scope::Table)) {
                        popThrough(*row);
                        return Handled::Again;
                    }
                    return Handled::Done;
                }
                return tableStartInTable(tag);
            case Mode::TableBody:
                if (n == "tr") {
                    clearBackTo({"tbody", "thead", "tfoot"});
                    push(n, false);
                    return Handled::Done;
                }
                if (n == "td" || n == "th") {
                    clearBackTo({"tbody", "thead", "tfoot"});
                    push("tr", false);
                    push(n, false);
                    return Handled::Done;
                }
                if (among(kTableParts, n)) {
                    if (auto section = inScope({"tbody", "thead", "tfoot"}, Scope::Table)) {
                        popThrough(*section);
                        return Handled::Again;
                    }
                    return Handled::Done;
                }
                return tableStartInTable(tag);
            case Mode::Table:
                return tableStartInTable(tag);
        }
        return Handled::AsBody;
    }

    Handled tableStartInTable(const Tag& tag) {
        const std::string& n = tag.name;
        if (n == "caption" || n == "colgroup" || among(kTableSections, n)) {
            clearBackTo({"table"});
            push(n, false);
            return Handled::Done;
        }
        if (n == "col") {
            clearBackTo({"table"});
            push("colgroup", false);
            return Handled::Again;
        }
        if (n == "tr" || n == "td" || n == "th") {
            clearBackTo({"table"});
            push("tbody", false);
            return Handled::Again;
        }
        if (n == "table") {
            if (auto table = inScope("table", Scope::Table)) {
                popThrough(*table);
                return Handled::Again;
            }
            return Handled::Done;
        }
        return Handled::AsBody;  // laid before the table, and handled as in the body
    }

    void closeParagraph() {
        if (auto p = inScope("p", Scope::Button)) popThrough(*p);
    }

    void bodyStart(const Tag& tag) {
        const std::string& n = tag.name;
        if (n == "html" || n == "head" || n == "body") return;  // merged into the one there is
        if (among(kVoidElements, n)) {
            // (Those of a document's head and a few others open no formatting elements again.)
            static const Names inline_ = {"area", "br", "embed", "image", "img", "input", "keygen", "wbr"};
            if (n == "hr") closeParagraph();
            else if (among(inline_, n)) reconstruct();
            leaf();
            return;
        }
        // What goes as in a document's head opens no formatting elements again either.
        static const Names headElements = {"noframes", "script", "style", "template", "title"};
        if (among(headElements, n)) {
            push(n, false);
            return;
        }
        if (n == "svg" || n == "math") {
            reconstruct();
            if (tag.selfClosing) leaf();
            else push(n, true, {}, n == "svg");
            return;
        }
        if (n == "form") {
            if (form_ > 0 && !inScope("template", Scope::Default)) return;  // a form in a form is left out
            ++form_;
        }
        if (among(kClosesParagraph, n)) {
            closeParagraph();
            if (among(kHeadings, n) && !stack_.empty() && among(kHeadings, stack_.back().name) && !stack_.back().foreign) popTop();
            if (n == "li" || n == "dd" || n == "dt") {
                for (std::size_t k = stack_.size(); k-- > 0;) {
                    const Open& o = stack_[k];
                    const bool item = n == "li" ? o.name == "li" : (o.name == "dd" || o.name == "dt");
                    if (!o.foreign && item) {
                        popThrough(k);
                        break;
                    }
                    if (o.special && (o.foreign || (o.name != "address" && o.name != "div" && o.name != "p"))) break;
                }
            }
            push(n, false);
            return;
        }
        if (n == "table") {
            if (!quirks_) closeParagraph();
            push(n, false);
            return;
        }
        if (n == "button") {
            if (auto b = inScope("button", Scope::Default)) popThrough(*b);
            reconstruct();
            push(n, false);
            return;
        }
        if (n == "a") {
            const std::size_t from = waitingFrom();
            bool active = false;
            for (std::size_t k = from; k < waiting_.size(); ++k) active = active || waiting_[k].name == "a";
            for (std::size_t k = innermostMarker(); k < stack_.size(); ++k) active = active || (stack_[k].formatting && stack_[k].name == "a");
            if (active) {
                adopt("a");
                // What the adoption left of it leaves the open elements and the active ones.
                for (std::size_t k = waiting_.size(); k-- > waitingFrom();)
                    if (waiting_[k].name == "a") forgetWaiting(k);
                for (std::size_t k = stack_.size(); k-- > innermostMarker();)
                    if (stack_[k].formatting && stack_[k].name == "a") {
                        removeAt(k);
                        break;
                    }
            }
        }
        if (n == "nobr") {
            reconstruct();
            if (inScope("nobr", Scope::Default)) adopt("nobr");
        }
        if (n == "option" && topIs("option")) popTop();
        if (n == "optgroup" && topIs("option")) popTop();
        if ((n == "rb" || n == "rtc" || n == "rp" || n == "rt") && inScope("ruby", Scope::Default)) {
            // The ends the parser implies: of these elements only, from the top.
            static const Names implied = {"dd", "dt", "li", "optgroup", "option", "p", "rb", "rp", "rt", "rtc"};
            while (!stack_.empty() && !stack_.back().foreign && among(implied, stack_.back().name) &&
                   !((n == "rt" || n == "rp") && topIs("rtc")))
                popTop();
        }
        if (n != "rb" && n != "rtc" && n != "rp" && n != "rt") reconstruct();
        keepThreeAlikeIfFormatting(tag);
        push(n, false, tag.attributes);
    }

    void keepThreeAlikeIfFormatting(const Tag& tag) {
        if (among(kFormattingElements, tag.name)) keepThreeAlike(tag.name, tag.attributes);
    }

    void endTag(const std::string& name, const std::string& written) {
        if (simpleEnd(name)) return;
        // In a drawing (its text's points of HTML included): its own element of that name when one
        // is open above the HTML ones.
        if (!stack_.empty() && stack_.back().foreign) {
            for (std::size_t k = stack_.size(); k-- > 0;) {
                if (!stack_[k].foreign) break;
                if (stack_[k].name == written) return popThrough(k);
            }
        }
        const Mode now = mode();
        switch (now) {
            case Mode::SelectInTable:
            case Mode::Select:
                if (name == "option") {
                    if (topIs("option")) popTop();
                } else if (name == "optgroup") {
                    if (topIs("option") && stack_.size() >= 2 && stack_[stack_.size() - 2].name == "optgroup") popTop();
                    if (topIs("optgroup")) popTop();
                } else if (name == "select") {
                    if (auto s = inScope("select", Scope::Select)) popThrough(*s);
                } else if (now == Mode::SelectInTable && (among(kTableParts, name) || name == "table")) {
                    const auto s = inScope("select", Scope::Select);
                    if (!inScope(name, Scope::Table) || !s) return count();
                    popThrough(*s);
                    endTag(name, written);
                } else if ((name == "script" || name == "template") && topIs(name)) {
                    popTop();
                } else {
                    count();  // passed over
                }
                return;
            case Mode::ColumnGroup:
                if (name == "colgroup" && topIs("colgroup")) return popTop();
                if (name == "col") return count();
                if (topIs("colgroup")) popTop();
                break;
            default:
                break;
        }
        if (among(kTableParts, name) || name == "table") {
            if (auto element = inScope(name, Scope::Table)) return popThrough(*element);
            return count();  // passed over
        }
        if (name == "body" || name == "html") return;
        if (name == "p") {
            if (auto p = inScope("p", Scope::Button)) return popThrough(*p);
            return leaf();  // an empty paragraph
        }
        if (name == "br") {
            reconstruct();
            return leaf();
        }
        if (name == "li") {
            if (auto li = inScope("li", Scope::ListItem)) return popThrough(*li);
            return count();
        }
        if (name == "dd" || name == "dt") {
            if (auto item = inScope(name, Scope::Default)) return popThrough(*item);
            return count();
        }
        if (among(kHeadings, name)) {
            if (auto h = inScope({"h1", "h2", "h3", "h4", "h5", "h6"}, Scope::Default)) return popThrough(*h);
            return count();
        }
        if (name == "form") {
            // Only the form itself goes: what is open inside it stays open.
            if (form_ > 0) --form_;
            if (auto f = inScope("form", Scope::Default)) {
                return removeAt(*f);
            }
            return count();
        }
        if (name == "template") {
            for (std::size_t k = stack_.size(); k-- > 0;)
                if (!stack_[k].foreign && stack_[k].name == "template") return popThrough(k);
            return count();
        }
        if (among(kBlockEnds, name)) {
            if (auto element = inScope(name, Scope::Default)) return popThrough(*element);
            return count();
        }
        if (among(kFormattingElements, name)) return adopt(name);
        const std::size_t before = stack_.size();
        otherEnd(name);
        if (stack_.size() == before) count();  // passed over
    }

    std::size_t depthLimit_, elementLimit_;
    PageShape shape_;
    std::vector<Open> stack_;       // the open elements below the body
    std::vector<Waiting> waiting_;  // formatting elements closed by another's end, opened again by text
    int form_ = 0;                  // forms open
    int templates_ = 0, framesets_ = 0;
    std::vector<std::size_t> markers_, modes_;  // where the open markers and mode elements stand
    bool quirks_ = true;            // no "<!doctype html>": a table leaves a paragraph open
};

}  // namespace

PageShape PageShape::scanned(std::string_view html, std::size_t depthLimit, std::size_t elementLimit) {
    return Scanner(depthLimit, elementLimit).run(html);
}

PageShape PageShape::parsed(const std::string& html) {
    PageShape shape;
    // The tree alone: a parse error's record holds a copy of every open element, which for a
    // page of misnested tags adds up to gigabytes.
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0;
    GumboOutput* output = gumbo_parse_with_options(&options, html.data(), html.size());
    if (!output) return shape;
    std::vector<std::pair<const GumboNode*, std::size_t>> stack{{output->root, 1}};
    while (!stack.empty()) {
        const auto [node, depth] = stack.back();
        stack.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) continue;
        ++shape.elements;
        shape.depth = std::max(shape.depth, depth);
        const GumboVector& children = node->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            stack.emplace_back(static_cast<const GumboNode*>(children.data[i]), depth + 1);
    }
    gumbo_destroy_output(&options, output);
    return shape;
}

}  // namespace platform
