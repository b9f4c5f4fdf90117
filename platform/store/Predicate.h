#pragma once
// A fetch predicate: a small expression tree of comparisons joined by AND, OR and NOT. Values
// are never turned into query text: the store binds each one as a parameter, and objects in
// memory are tested with the same rules (Predicate::evaluateWithObject).
//
//     auto p = Predicate::predicateWithFormat("model CONTAINS[cd] %@ AND brand = %@", {text, brand});
//
// The format is program text (key paths, operators, literals, %@ %d %f %K placeholders); the
// arguments are values. Comparison rules, the same in the store and in memory:
//   =, !=      a nil value compares equal only to nil; with [c]/[d] texts compare folded
//   < <= > >=  false when either side is nil
//   CONTAINS, BEGINSWITH, ENDSWITH (texts; [c] ignores case, [d] ignores diacritics and folds
//              Latin letters as ICU's Latin-ASCII transliteration does: ø o, æ ae, ß ss, ł l;
//              [w] leaves spaces and hyphens out); false for
//              nil or an empty search text
//   a to-one relation compares with an object (or its identifier) or nil, by = and != only.
// Malformed formats and comparisons that do not fit the attribute throw std::logic_error.
// Nesting is limited to kMaxDepth levels: a fetch with a deeper predicate fails with
// kStoreErrorPredicateTooDeep, in the store and in memory alike, and a format nested deeper
// is malformed.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/store/AttributeValue.h"
#include "platform/store/ManagedObjectID.h"

namespace platform {

class ManagedObject;
class EntityDescription;

enum class ComparisonOperator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Contains, BeginsWith, EndsWith };

// Flags of a string comparison. IgnoresWordBreaks ([w]) leaves spaces and hyphens out of both
// texts: "Z6" contains "Z 6" and "z-6".
enum StringCompareOptions : unsigned { CaseInsensitive = 1u, DiacriticInsensitive = 2u, IgnoresWordBreaks = 4u };

// The right-hand side of a comparison: a value, or an object identifier for a to-one relation.
class PredicateOperand {
public:
    PredicateOperand() = default;
    template <class T>
        requires std::is_constructible_v<AttributeValue, T>
    PredicateOperand(T&& v) : v_(std::in_place_type<AttributeValue>, std::forward<T>(v)) {}
    PredicateOperand(ManagedObjectID id) : v_(std::move(id)) {}
    PredicateOperand(const std::shared_ptr<ManagedObject>& object);
    template <class T>
        requires std::is_base_of_v<ManagedObject, T>
    PredicateOperand(const std::shared_ptr<T>& object) : PredicateOperand(std::static_pointer_cast<ManagedObject>(object)) {}

    bool isObjectID() const { return std::holds_alternative<ManagedObjectID>(v_); }
    const AttributeValue& value() const;
    const ManagedObjectID& objectID() const;
    // A nil value or no object.
    bool isNull() const;

private:
    std::variant<AttributeValue, ManagedObjectID> v_;
};

class Predicate {
public:
    using Ptr = std::shared_ptr<const Predicate>;
    enum class Kind { True, False, Comparison, And, Or, Not };
    // The deepest nesting a fetch accepts (a comparison alone is depth 1; NOT, AND and OR add
    // one level each). SQLite's parser takes about 30 nested levels of the compiled SQL.
    static constexpr std::size_t kMaxDepth = 20;

    static Ptr truePredicate();
    static Ptr falsePredicate();
    static Ptr comparison(std::string keyPath, ComparisonOperator op, PredicateOperand value, unsigned options = 0);
    static Ptr andPredicate(std::vector<Ptr> subpredicates);
    static Ptr orPredicate(std::vector<Ptr> subpredicates);
    static Ptr notPredicate(Ptr subpredicate);
    static Ptr predicateWithFormat(const std::string& format, std::vector<PredicateOperand> arguments = {});

    Kind kind() const { return kind_; }
    const std::string& keyPath() const { return keyPath_; }
    ComparisonOperator comparisonOperator() const { return op_; }
    const PredicateOperand& operand() const { return operand_; }
    unsigned options() const { return options_; }
    const std::vector<Ptr>& subpredicates() const { return subs_; }
    // Levels of nesting: 1 for a comparison or a constant, one more for each NOT, AND and OR.
    std::size_t depth() const { return depth_; }

    // Tests an object (its current, possibly unsaved, values) with the store's rules. A predicate
    // deeper than kMaxDepth matches nothing.
    bool evaluateWithObject(const ManagedObject& object) const;
    // Checks every key path and value against the entity; throws std::logic_error when one does not fit.
    void validateForEntity(const EntityDescription& entity) const;
    // A readable form, for messages.
    std::string predicateFormat() const;

private:
    Predicate() = default;
    static Ptr makeCompound(Kind kind, std::vector<Ptr> subpredicates);
    Kind kind_ = Kind::True;
    std::string keyPath_;
    ComparisonOperator op_ = ComparisonOperator::Equal;
    PredicateOperand operand_;
    unsigned options_ = 0;
    std::vector<Ptr> subs_;
    std::size_t depth_ = 1;
};

// The string rule shared by the store and memory: does `text` match `pattern` under `op`
// (Equal, Contains, BeginsWith, EndsWith) with the given StringCompareOptions?
bool stringMatches(ComparisonOperator op, unsigned options, const std::string& text, const std::string& pattern);
// The same rule for a text and a pattern both already folded (foldedString) with the same options:
// a pattern tried on many texts is folded once.
bool foldedStringMatches(ComparisonOperator op, const std::string& foldedText, const std::string& foldedPattern);
// Text folded for comparison: case folded and/or diacritics removed (Latin letters written in
// ASCII), per `options`.
std::string foldedString(const std::string& text, unsigned options);
// Order of two texts, case-folded: <0, 0, >0.
int compareCaseInsensitive(std::string_view a, std::string_view b);
// Order of two attribute values of the same attribute (nil first): <0, 0, >0. Texts compare by
// code point, or case-folded when `caseInsensitive`.
int compareAttributeValues(const AttributeValue& a, const AttributeValue& b, bool caseInsensitive = false);

}  // namespace platform
