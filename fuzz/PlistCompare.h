#pragma once
// Equality of property-list values where NaN equals NaN (a stored NaN reads back as NaN).
#include <cmath>

#include "platform/foundation/PropertyList.h"

namespace skyvela::fuzz {

inline bool samePlist(const platform::PlistValue& a, const platform::PlistValue& b) {
    using T = platform::PlistValue::Type;
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case T::Real: {
            const double x = a.doubleValue(), y = b.doubleValue();
            return (std::isnan(x) && std::isnan(y)) || x == y;
        }
        case T::Array: {
            const auto& xa = *a.arrayValue();
            const auto& ya = *b.arrayValue();
            if (xa.size() != ya.size()) return false;
            for (std::size_t i = 0; i < xa.size(); ++i)
                if (!samePlist(xa[i], ya[i])) return false;
            return true;
        }
        case T::Dict: {
            const auto& xd = *a.dictValue();
            const auto& yd = *b.dictValue();
            if (xd.size() != yd.size()) return false;
            for (auto i = xd.begin(), j = yd.begin(); i != xd.end(); ++i, ++j)
                if (i->first != j->first || !samePlist(i->second, j->second)) return false;
            return true;
        }
        default:
            return a == b;
    }
}

}  // namespace skyvela::fuzz
