#pragma once
// The base of the application's own share-sheet entries: an action that accepts any items, is
// typed "<application identifier>.<suffix>", shows a named image and a localized title.
#include <memory>
#include <string>

#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/ui/Activity.h"

namespace skyvela {

class CustomActivity : public platform::Activity {
public:
    // The application's identifier ("CFBundleIdentifier" of Info.plist) and the suffix.
    static std::string activityTypeWithSuffix(const std::string& suffix);
    // The coordinate as text with "." decimals whatever the locale ("%f" with six decimals).
    static std::string fixedDecimal(double value);

    std::string activityType() const override { return activityTypeWithSuffix(typeSuffix()); }
    std::shared_ptr<platform::Image> activityImage() const override;
    bool canPerformWithActivityItems(const std::vector<platform::ActivityItem>&) const override { return true; }

protected:
    virtual std::string typeSuffix() const = 0;
    virtual std::string imageName() const = 0;
};

}  // namespace skyvela
