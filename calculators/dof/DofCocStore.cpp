#include "calculators/dof/DofCocStore.h"

#include <cmath>

#include "calculators/frame/CalculatorSettings.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/PropertyListSerialization.h"

namespace skyvela {

namespace {

class CocCoding : public platform::Coding {
public:
    explicit CocCoding(const CocCalculator& c) : calculator_(c) {}
    std::string classNameForCoder() const override { return DofCocStore::kClassName; }
    void encodeWithCoder(platform::KeyedArchiver& coder) const override {
        platform::PlistDict values;
        calculator_.encodeWithCoder(values);
        for (const auto& [key, value] : values) coder.encodePropertyList(value, key);
    }

private:
    const CocCalculator& calculator_;
};

}  // namespace

bool DofCocStore::isUsable(const CocCalculator& calculator) {
    if (!calculator.autoCalculateCoc()) {
        CocCalculator copy = calculator;
        const auto typed = copy.adjustedCoc();
        return typed && CalculatorSettings::isPositive(*typed);
    }
    return isPrintSide(calculator.printWidth()) && isPrintSide(calculator.printHeight()) &&
           isViewingDistance(calculator.viewingDistance()) && calculator.eyesight() >= 0;
}

CocCalculator DofCocStore::load() {
    const auto data = skyvelaUserDefaults().dataForKey(kUserDefaultsCameraAdjustedCocValues);
    if (!data) return CocCalculator();
    const auto plist = platform::PropertyListSerialization::propertyListWithData(*data);
    if (!plist) return CocCalculator();
    const platform::PlistValue* root = plist->valueForKey("$root");
    const platform::PlistValue* values = root ? root->valueForKey("$values") : nullptr;
    if (!values || !values->dictValue()) return CocCalculator();
    CocCalculator calculator(*values->dictValue());
    return isUsable(calculator) ? calculator : CocCalculator();
}

void DofCocStore::save(const CocCalculator& calculator) {
    if (!isUsable(calculator)) return;
    auto& defaults = skyvelaUserDefaults();
    defaults.setObject(platform::PlistValue(platform::KeyedArchiver::archivedDataWithRootObject(CocCoding(calculator))),
                       kUserDefaultsCameraAdjustedCocValues);
    defaults.synchronize();
}

}  // namespace skyvela
