#include "platform/store/Predicate.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectModel.h"

namespace platform {

// --- Operands ----------------------------------------------------------------------------------

PredicateOperand::PredicateOperand(const std::shared_ptr<ManagedObject>& object)
    : v_(object ? PredicateOperand(object->objectID()).v_ : std::variant<AttributeValue, ManagedObjectID>()) {}

const AttributeValue& PredicateOperand::value() const {
    static const AttributeValue null;
    if (auto v = std::get_if<AttributeValue>(&v_)) return *v;
    return null;
}

const ManagedObjectID& PredicateOperand::objectID() const {
    static const ManagedObjectID none;
    if (auto id = std::get_if<ManagedObjectID>(&v_)) return *id;
    return none;
}

bool PredicateOperand::isNull() const {
    if (auto id = std::get_if<ManagedObjectID>(&v_)) return !*id;
    return std::get<AttributeValue>(v_).isNull();
}

// --- Text rules --------------------------------------------------------------------------------

namespace {

// ICU's Latin-ASCII transliteration: letters written without their marks (é e, ø o, ł l) and
// the letters that stand for two (æ ae, ß ss, þ th). One per thread: a transliterator is not
// to be shared between threads, and making one takes a while.
const icu::Transliterator* latinAscii() {
    thread_local const std::unique_ptr<icu::Transliterator> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) t.reset();
        return t;
    }();
    return instance.get();
}

}  // namespace

std::string foldedString(const std::string& input, unsigned options) {
    std::string unbroken;
    if (options & IgnoresWordBreaks) {
        unbroken.reserve(input.size());
        for (char c : input)
            if (c != ' ' && c != '-') unbroken += c;
    }
    const std::string& text = (options & IgnoresWordBreaks) ? unbroken : input;
    if (!(options & (CaseInsensitive | DiacriticInsensitive))) return text;
    bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) {
        if (!(options & CaseInsensitive)) return text;
        std::string out = text;
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    }
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (options & DiacriticInsensitive)
        if (const auto* t = latinAscii()) t->transliterate(u);
    if (options & CaseInsensitive) u.foldCase();
    if (options & DiacriticInsensitive) {
        // What the transliteration leaves (other scripts' marks) loses its marks.
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        if (U_SUCCESS(status)) {
            icu::UnicodeString decomposed = nfd->normalize(u, status);
            if (U_SUCCESS(status)) {
                icu::UnicodeString stripped;
                for (int32_t i = 0; i < decomposed.length();) {
                    UChar32 c = decomposed.char32At(i);
                    if (u_charType(c) != U_NON_SPACING_MARK) stripped.append(c);
                    i += U16_LENGTH(c);
                }
                u = stripped;
            }
        }
    }
    std::string out;
    u.toUTF8String(out);
    return out;
}

bool stringMatches(ComparisonOperator op, unsigned options, const std::string& text, const std::string& pattern) {
    return foldedStringMatches(op, foldedString(text, options), foldedString(pattern, options));
}

bool foldedStringMatches(ComparisonOperator op, const std::string& t, const std::string& p) {
    switch (op) {
        case ComparisonOperator::Equal: return t == p;
        case ComparisonOperator::Contains: return !p.empty() && t.find(p) != std::string::npos;
        case ComparisonOperator::BeginsWith: return !p.empty() && t.size() >= p.size() && t.compare(0, p.size(), p) == 0;
        case ComparisonOperator::EndsWith:
            return !p.empty() && t.size() >= p.size() && t.compare(t.size() - p.size(), p.size(), p) == 0;
        default: return false;
    }
}

int compareCaseInsensitive(std::string_view a, std::string_view b) {
    // Texts in ASCII compare letter by letter; others through their case-folded forms.
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) {
            int c = foldedString(std::string(a), CaseInsensitive).compare(foldedString(std::string(b), CaseInsensitive));
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        x = static_cast<unsigned char>(std::tolower(x));
        y = static_cast<unsigned char>(std::tolower(y));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int compareAttributeValues(const AttributeValue& a, const AttributeValue& b, bool caseInsensitive) {
    using K = AttributeValue::Kind;
    auto sign = [](auto x, auto y) { return x < y ? -1 : (y < x ? 1 : 0); };
    if (a.isNull() || b.isNull()) return sign(!a.isNull(), !b.isNull());
    if (a.isNumber() && b.isNumber()) {
        if (a.kind() != K::Real && b.kind() != K::Real) return sign(a.integerValue(), b.integerValue());
        return sign(a.doubleValue(), b.doubleValue());
    }
    if (a.kind() != b.kind()) return sign(static_cast<int>(a.kind()), static_cast<int>(b.kind()));
    switch (a.kind()) {
        case K::String: return caseInsensitive ? compareCaseInsensitive(*a.stringValue(), *b.stringValue())
                                               : sign(a.stringValue()->compare(*b.stringValue()), 0);
        case K::Date: return sign(*a.dateValue(), *b.dateValue());
        case K::Data: {
            const Data& x = *a.dataValue();
            const Data& y = *b.dataValue();
            std::size_t n = std::min(x.size(), y.size());
            int c = n ? std::memcmp(x.data(), y.data(), n) : 0;
            return c ? sign(c, 0) : sign(x.size(), y.size());
        }
        case K::UUID: return sign(a.uuidValue()->bytes(), b.uuidValue()->bytes());
        default: return 0;
    }
}

// --- Construction ------------------------------------------------------------------------------

Predicate::Ptr Predicate::truePredicate() {
    static const Ptr p = [] {
        auto q = std::shared_ptr<Predicate>(new Predicate());
        q->kind_ = Kind::True;
        return q;
    }();
    return p;
}

Predicate::Ptr Predicate::falsePredicate() {
    static const Ptr p = [] {
        auto q = std::shared_ptr<Predicate>(new Predicate());
        q->kind_ = Kind::False;
        return q;
    }();
    return p;
}

Predicate::Ptr Predicate::comparison(std::string keyPath, ComparisonOperator op, PredicateOperand value, unsigned options) {
    if (keyPath.empty()) throw std::logic_error("Predicate comparison without a key path");
    bool isString = op == ComparisonOperator::Contains || op == ComparisonOperator::BeginsWith ||
                    op == ComparisonOperator::EndsWith;
    bool ordering = !isString && op != ComparisonOperator::Equal && op != ComparisonOperator::NotEqual;
    if (ordering && options) throw std::logic_error("Predicate: [c]/[d] apply to =, != and text operators only");
    auto q = std::shared_ptr<Predicate>(new Predicate());
    q->kind_ = Kind::Comparison;
    q->keyPath_ = std::move(keyPath);
    q->op_ = op;
    q->operand_ = std::move(value);
    q->options_ = options;
    return q;
}

Predicate::Ptr Predicate::makeCompound(Kind kind, std::vector<Ptr> subs) {
    for (auto& sub : subs)
        if (!sub) throw std::logic_error("Predicate: null subpredicate");
    if (kind == Kind::Not && subs.size() != 1) throw std::logic_error("Predicate: NOT takes one subpredicate");
    auto q = std::shared_ptr<Predicate>(new Predicate());
    q->kind_ = kind;
    q->subs_ = std::move(subs);
    std::size_t deepest = 0;
    for (auto& sub : q->subs_) deepest = std::max(deepest, sub->depth_);
    q->depth_ = deepest + 1;
    return q;
}

Predicate::Ptr Predicate::andPredicate(std::vector<Ptr> subpredicates) {
    return makeCompound(Kind::And, std::move(subpredicates));
}
Predicate::Ptr Predicate::orPredicate(std::vector<Ptr> subpredicates) {
    return makeCompound(Kind::Or, std::move(subpredicates));
}
Predicate::Ptr Predicate::notPredicate(Ptr subpredicate) { return makeCompound(Kind::Not, {std::move(subpredicate)}); }

// --- Checking and evaluation --------------------------------------------------------------------

namespace {

bool isTextOperator(ComparisonOperator op) {
    return op == ComparisonOperator::Contains || op == ComparisonOperator::BeginsWith ||
           op == ComparisonOperator::EndsWith;
}

// The comparison's value in the attribute's type (throws when it cannot be).
AttributeValue operandFor(const Predicate& p, const KeyPathInfo& info) {
    if (info.relationship) {
        if (p.comparisonOperator() != ComparisonOperator::Equal && p.comparisonOperator() != ComparisonOperator::NotEqual)
            throw std::logic_error("Predicate '" + p.predicateFormat() + "': a relation compares by = and != only");
        if (!p.operand().isObjectID() && !p.operand().isNull())
            throw std::logic_error("Predicate '" + p.predicateFormat() + "': a relation compares with an object or nil");
        return {};
    }
    if (p.operand().isObjectID())
        throw std::logic_error("Predicate '" + p.predicateFormat() + "': an attribute does not compare with an object");
    if ((isTextOperator(p.comparisonOperator()) || p.options()) && info.attribute->type != AttributeType::String)
        throw std::logic_error("Predicate '" + p.predicateFormat() + "': text comparison of a non-text attribute");
    return info.attribute->coerce(p.operand().value());
}

}  // namespace

void Predicate::validateForEntity(const EntityDescription& entity) const {
    if (kind_ == Kind::Comparison) {
        operandFor(*this, resolveKeyPath(entity, keyPath_));
        return;
    }
    for (auto& s : subs_) s->validateForEntity(entity);
}

bool Predicate::evaluateWithObject(const ManagedObject& object) const {
    if (depth_ > kMaxDepth) return false;  // as deep as no fetch accepts: matches nothing
    switch (kind_) {
        case Kind::True: return true;
        case Kind::False: return false;
        case Kind::And:
            for (auto& s : subs_)
                if (!s->evaluateWithObject(object)) return false;
            return true;
        case Kind::Or:
            for (auto& s : subs_)
                if (s->evaluateWithObject(object)) return true;
            return false;
        case Kind::Not: return !subs_[0]->evaluateWithObject(object);
        case Kind::Comparison: break;
    }
    const KeyPathInfo info = resolveKeyPath(object.entity(), keyPath_);
    const AttributeValue right = operandFor(*this, info);
    std::shared_ptr<ManagedObject> hold;
    const ManagedObject* current = &object;
    for (auto* hop : info.hops) {
        hold = current->relatedObject(hop->name);
        current = hold.get();
        if (!current) break;
    }
    if (info.relationship) {
        ManagedObjectID left = current ? current->relatedObjectID(info.relationship->name) : ManagedObjectID();
        bool equal = operand_.isNull() ? !left : (left && left == operand_.objectID());
        return op_ == ComparisonOperator::Equal ? equal : !equal;
    }
    const AttributeValue left = current ? current->valueForKey(info.attribute->name) : AttributeValue();
    auto equalTo = [&]() {
        if (right.isNull()) return left.isNull();
        if (left.isNull()) return false;
        if (options_) return stringMatches(ComparisonOperator::Equal, options_, *left.stringValue(), *right.stringValue());
        return compareAttributeValues(left, right) == 0;
    };
    switch (op_) {
        case ComparisonOperator::Equal: return equalTo();
        case ComparisonOperator::NotEqual: return !equalTo();
        case ComparisonOperator::Contains:
        case ComparisonOperator::BeginsWith:
        case ComparisonOperator::EndsWith:
            if (left.isNull() || right.isNull()) return false;
            return stringMatches(op_, options_, *left.stringValue(), *right.stringValue());
        default: break;
    }
    if (left.isNull() || right.isNull()) return false;
    int c = compareAttributeValues(left, right);
    switch (op_) {
        case ComparisonOperator::Less: return c < 0;
        case ComparisonOperator::LessOrEqual: return c <= 0;
        case ComparisonOperator::Greater: return c > 0;
        case ComparisonOperator::GreaterOrEqual: return c >= 0;
        default: return false;
    }
}

std::string Predicate::predicateFormat() const {
    switch (kind_) {
        case Kind::True: return "TRUEPREDICATE";
        case Kind::False: return "FALSEPREDICATE";
        case Kind::Not: return "NOT (" + subs_[0]->predicateFormat() + ")";
        case Kind::And:
        case Kind::Or: {
            std::string s;
            for (std::size_t i = 0; i < subs_.size(); ++i) {
                if (i) s += kind_ == Kind::And ? " AND " : " OR ";
                s += '(';
                s += subs_[i]->predicateFormat();
                s += ')';
            }
            return s.empty() ? (kind_ == Kind::And ? "TRUEPREDICATE" : "FALSEPREDICATE") : s;
        }
        case Kind::Comparison: break;
    }
    static const char* names[] = {"==", "!=", "<", "<=", ">", ">=", "CONTAINS", "BEGINSWITH", "ENDSWITH"};
    std::string s = keyPath_ + " " + names[static_cast<int>(op_)];
    if (options_) s += std::string("[") + ((options_ & CaseInsensitive) ? "c" : "") +
                       ((options_ & DiacriticInsensitive) ? "d" : "") + ((options_ & IgnoresWordBreaks) ? "w" : "") + "]";
    if (operand_.isObjectID()) return s + " " + operand_.objectID().URIRepresentation();
    return s + " " + operand_.value().description();
}

// --- Format parser -----------------------------------------------------------------------------

namespace {

class FormatParser {
public:
    FormatParser(const std::string& format, std::vector<PredicateOperand> args) : f_(format), args_(std::move(args)) {}

    Predicate::Ptr parse() {
        auto p = parseOr();
        skipSpace();
        if (pos_ != f_.size()) fail("unexpected text");
        if (next_ != args_.size()) fail("more arguments than placeholders");
        return p;
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        throw std::invalid_argument("Predicate format \"" + f_ + "\": " + why + " at offset " + std::to_string(pos_));
    }
    void skipSpace() {
        while (pos_ < f_.size() && std::isspace(static_cast<unsigned char>(f_[pos_]))) ++pos_;
    }
    static bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }
    // Reads a keyword or key path (letters, digits, '_' and '.').
    std::string peekWord() {
        skipSpace();
        std::size_t e = pos_;
        while (e < f_.size() && identChar(f_[e])) ++e;
        return f_.substr(pos_, e - pos_);
    }
    static std::string upper(std::string s) {
        for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return s;
    }
    bool acceptWord(const char* word) {
        std::string w = peekWord();
        if (upper(w) != word) return false;
        pos_ += w.size();
        return true;
    }
    bool acceptSymbol(const char* sym) {
        skipSpace();
        std::size_t n = std::strlen(sym);
        if (f_.compare(pos_, n, sym) != 0) return false;
        pos_ += n;
        return true;
    }

    Predicate::Ptr parseOr() {
        std::vector<Predicate::Ptr> parts{parseAnd()};
        while (acceptWord("OR") || acceptSymbol("||")) parts.push_back(parseAnd());
        return parts.size() == 1 ? parts[0] : Predicate::orPredicate(std::move(parts));
    }
    Predicate::Ptr parseAnd() {
        std::vector<Predicate::Ptr> parts{parseNot()};
        while (acceptWord("AND") || acceptSymbol("&&")) parts.push_back(parseNot());
        return parts.size() == 1 ? parts[0] : Predicate::andPredicate(std::move(parts));
    }
    // NOT and parentheses nest; a format nested deeper than a fetch accepts is malformed (and
    // the recursion stays bounded whatever the text).
    struct Nesting {
        FormatParser& parser;
        explicit Nesting(FormatParser& p) : parser(p) {
            if (++parser.nesting_ >= Predicate::kMaxDepth) parser.fail("nested too deeply");
        }
        ~Nesting() { --parser.nesting_; }
    };
    Predicate::Ptr parseNot() {
        if (acceptWord("NOT")) {
            Nesting level(*this);
            return Predicate::notPredicate(parseNot());
        }
        skipSpace();
        if (f_.compare(pos_, 2, "!=") != 0 && acceptSymbol("!")) {
            Nesting level(*this);
            return Predicate::notPredicate(parseNot());
        }
        return parsePrimary();
    }
    Predicate::Ptr parsePrimary() {
        if (acceptSymbol("(")) {
            Nesting level(*this);
            auto p = parseOr();
            if (!acceptSymbol(")")) fail("missing ')'");
            return p;
        }
        if (acceptWord("TRUEPREDICATE")) return Predicate::truePredicate();
        if (acceptWord("FALSEPREDICATE")) return Predicate::falsePredicate();
        std::string key;
        if (acceptSymbol("%K")) {
            const AttributeValue& v = takeArgument().value();
            if (!v.stringValue()) fail("%K needs a text argument");
            key = *v.stringValue();
        } else {
            key = peekWord();
            if (key.empty() || std::isdigit(static_cast<unsigned char>(key[0]))) fail("expected a key path");
            pos_ += key.size();
        }
        ComparisonOperator op = parseOperator();
        unsigned options = parseOptions();
        PredicateOperand value = parseValue();
        return Predicate::comparison(key, op, std::move(value), options);
    }
    ComparisonOperator parseOperator() {
        if (acceptSymbol("==") || acceptSymbol("=")) {
            if (acceptSymbol("<")) return ComparisonOperator::LessOrEqual;   // "=<"
            if (acceptSymbol(">")) return ComparisonOperator::GreaterOrEqual;  // "=>"
            return ComparisonOperator::Equal;
        }
        if (acceptSymbol("!=") || acceptSymbol("<>")) return ComparisonOperator::NotEqual;
        if (acceptSymbol("<=")) return ComparisonOperator::LessOrEqual;
        if (acceptSymbol(">=")) return ComparisonOperator::GreaterOrEqual;
        if (acceptSymbol("<")) return ComparisonOperator::Less;
        if (acceptSymbol(">")) return ComparisonOperator::Greater;
        if (acceptWord("CONTAINS")) return ComparisonOperator::Contains;
        if (acceptWord("BEGINSWITH")) return ComparisonOperator::BeginsWith;
        if (acceptWord("ENDSWITH")) return ComparisonOperator::EndsWith;
        fail("expected an operator");
    }
    unsigned parseOptions() {
        if (pos_ >= f_.size() || f_[pos_] != '[') return 0;
        ++pos_;
        unsigned options = 0;
        while (pos_ < f_.size() && f_[pos_] != ']') {
            char c = static_cast<char>(std::tolower(static_cast<unsigned char>(f_[pos_++])));
            if (c == 'c') options |= CaseInsensitive;
            else if (c == 'd') options |= DiacriticInsensitive;
            else if (c == 'w') options |= IgnoresWordBreaks;
            else fail("unknown option");
        }
        if (pos_ >= f_.size()) fail("missing ']'");
        ++pos_;
        return options;
    }
    const PredicateOperand& takeArgument() {
        if (next_ >= args_.size()) fail("more placeholders than arguments");
        return args_[next_++];
    }
    PredicateOperand parseValue() {
        skipSpace();
        if (acceptSymbol("%@")) return takeArgument();
        for (const char* conversion : {"%lld", "%ld", "%d", "%i", "%u"}) {
            if (acceptSymbol(conversion)) {
                const PredicateOperand& a = takeArgument();
                if (!a.value().isNumber()) fail(std::string(conversion) + " needs a number");
                return AttributeValue(static_cast<long long>(a.value().integerValue()));
            }
        }
        for (const char* conversion : {"%lf", "%f"}) {
            if (acceptSymbol(conversion)) {
                const PredicateOperand& a = takeArgument();
                if (!a.value().isNumber()) fail(std::string(conversion) + " needs a number");
                return AttributeValue(a.value().doubleValue());
            }
        }
        if (pos_ < f_.size() && (f_[pos_] == '"' || f_[pos_] == '\'')) {
            char quote = f_[pos_++];
            std::string text;
            while (pos_ < f_.size() && f_[pos_] != quote) {
                if (f_[pos_] == '\\' && pos_ + 1 < f_.size()) ++pos_;
                text.push_back(f_[pos_++]);
            }
            if (pos_ >= f_.size()) fail("unterminated text");
            ++pos_;
            return AttributeValue(text);
        }
        if (acceptWord("NIL") || acceptWord("NULL")) return AttributeValue();
        if (acceptWord("YES") || acceptWord("TRUE")) return AttributeValue(true);
        if (acceptWord("NO") || acceptWord("FALSE")) return AttributeValue(false);
        std::size_t e = pos_;
        if (e < f_.size() && (f_[e] == '-' || f_[e] == '+')) ++e;
        bool real = false;
        while (e < f_.size() && (std::isdigit(static_cast<unsigned char>(f_[e])) || f_[e] == '.' || f_[e] == 'e' ||
                                 f_[e] == 'E' || ((f_[e] == '-' || f_[e] == '+') && (f_[e - 1] == 'e' || f_[e - 1] == 'E')))) {
            real = real || !std::isdigit(static_cast<unsigned char>(f_[e]));
            ++e;
        }
        std::string number = f_.substr(pos_, e - pos_);
        if (number.empty() || number == "-" || number == "+") fail("expected a value");
        try {
            pos_ = e;
            if (real) return AttributeValue(std::stod(number));
            return AttributeValue(static_cast<long long>(std::stoll(number)));
        } catch (const std::exception&) {
            fail("bad number");
        }
    }

    const std::string& f_;
    std::vector<PredicateOperand> args_;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;
    std::size_t nesting_ = 0;
};

}  // namespace

Predicate::Ptr Predicate::predicateWithFormat(const std::string& format, std::vector<PredicateOperand> arguments) {
    return FormatParser(format, std::move(arguments)).parse();
}

}  // namespace platform
