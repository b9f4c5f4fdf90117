#include "shell/SVMenuButtonAction.h"

#include <map>

namespace skyvela {
namespace {

std::map<std::string, SVMenuButtonAction::Factory>& registry() {
    static std::map<std::string, SVMenuButtonAction::Factory> factories;
    return factories;
}

}  // namespace

void SVMenuButtonAction::registerActionClass(const std::string& className, Factory factory) {
    registry()[className] = std::move(factory);
}

std::shared_ptr<SVMenuButtonAction> SVMenuButtonAction::actionWithClassName(const std::string& className) {
    auto it = registry().find(className);
    return it == registry().end() || !it->second ? nullptr : it->second();
}

}  // namespace skyvela
