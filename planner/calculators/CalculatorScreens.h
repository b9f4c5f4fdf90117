#pragma once
// Screens the map tools open by class name (camera picker, calculator screens): the registered
// screen, or the "not built yet" screen while that class is not part of the application. The
// results screens that work on a tool's own model come from makers the calculators install.
#include <functional>
#include <memory>
#include <string>

#include "platform/ui/ViewController.h"

namespace skyvela {

class Dof;
class Fov;

std::shared_ptr<platform::ViewController> calculatorScreenWithClassName(const std::string& className,
                                                                        const std::string& title);

using FovResultsScreenMaker = std::function<std::shared_ptr<platform::ViewController>(const std::shared_ptr<Fov>&)>;
using DofResultsScreenMaker = std::function<std::shared_ptr<platform::ViewController>(const std::shared_ptr<Dof>&)>;
// The field-of-view tool's results: the calculator's read-only variant on the tool's model.
void setFovResultsScreenMaker(FovResultsScreenMaker maker);
// The depth-of-field tool's results: the result popup on the tool's model.
void setDofResultsScreenMaker(DofResultsScreenMaker maker);
// The installed screen for the model, else the screen registered under the class name (or the
// "not built yet" screen).
std::shared_ptr<platform::ViewController> fovResultsScreen(const std::shared_ptr<Fov>& fov, const std::string& title);
std::shared_ptr<platform::ViewController> dofResultsScreen(const std::shared_ptr<Dof>& dof);

}  // namespace skyvela
