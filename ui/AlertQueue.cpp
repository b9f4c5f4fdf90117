#include "ui/AlertQueue.h"

#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

namespace skyvela {

namespace {

// How often a waiting screen looks whether the alert shown has gone.
constexpr double kRetryInterval = 0.25;

// An alert on top, or a screen still coming or going: nothing goes over it now.
bool busy(const platform::ViewController& top) {
    return dynamic_cast<const platform::AlertController*>(&top) || top.isBeingPresented() || top.isBeingDismissed();
}

}  // namespace

AlertQueue& AlertQueue::sharedInstance() {
    static AlertQueue queue;
    return queue;
}

std::shared_ptr<platform::ViewController> AlertQueue::topMostController() {
    platform::Window* window = platform::Application::shared().keyWindow();
    if (!window) return nullptr;
    std::shared_ptr<platform::ViewController> top =
        window->presentedStack().empty() ? window->rootViewController() : window->presentedStack().back();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

void AlertQueue::presentOverEverything(std::shared_ptr<platform::ViewController> controller) {
    if (!controller) return;
    waiting_.push_back(std::move(controller));
    presentWaiting();
}

void AlertQueue::reset() {
    waiting_.clear();
    if (retry_) retry_->invalidate();
    retry_.reset();
}

void AlertQueue::presentWaiting() {
    while (!waiting_.empty()) {
        auto top = topMostController();
        if (!top || busy(*top) || !top->window()) break;
        auto next = waiting_.front();
        waiting_.pop_front();
        top->presentViewController(next, true);
        // An alert now shown: the next one waits for it.
        if (dynamic_cast<platform::AlertController*>(next.get())) break;
    }
    if (waiting_.empty()) {
        if (retry_) retry_->invalidate();
        retry_.reset();
        return;
    }
    if (retry_) return;
    retry_ = platform::RunLoop::main().scheduleTimer(kRetryInterval, true, [](platform::Timer&) {
        sharedInstance().presentWaiting();
    });
}

}  // namespace skyvela
