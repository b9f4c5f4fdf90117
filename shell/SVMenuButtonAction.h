#pragma once
// An object a menu tile runs instead of opening a screen (the feedback mail, for instance). The
// layout file names it by class; classes are found in a registry filled at start-up.
#include <functional>
#include <memory>
#include <string>

namespace skyvela {

class SVMenuButtonAction {
public:
    using Factory = std::function<std::shared_ptr<SVMenuButtonAction>()>;
    virtual ~SVMenuButtonAction() = default;
    // Does nothing in the base.
    virtual void doAction() {}

    static void registerActionClass(const std::string& className, Factory factory);
    // A new action of that class; none for a name nobody registered.
    static std::shared_ptr<SVMenuButtonAction> actionWithClassName(const std::string& className);
};

}  // namespace skyvela
