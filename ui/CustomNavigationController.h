#pragma once
// The application's one navigation stack: the main menu at its root, the current detail screen
// above it. Pushing and popping are the platform's.
#include <memory>

#include "platform/ui/NavigationController.h"

namespace skyvela {

class CustomNavigationController : public platform::NavigationController {
public:
    static std::shared_ptr<CustomNavigationController> create(std::shared_ptr<platform::ViewController> root = nullptr) {
        return platform::makeShared<CustomNavigationController>(std::move(root));
    }

protected:
    explicit CustomNavigationController(std::shared_ptr<platform::ViewController> root)
        : platform::NavigationController(std::move(root)) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

}  // namespace skyvela
