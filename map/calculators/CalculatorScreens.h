#pragma once
// Screens the map tools open by class name (camera picker, calculator screens): the registered
// screen, or the "not built yet" screen while that class is not part of the application.
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace skyvela {

std::shared_ptr<platform::ViewController> calculatorScreenWithClassName(const std::string& className,
                                                                        const std::string& title);

}  // namespace skyvela
