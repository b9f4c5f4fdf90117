#pragma once
// The screen the menu opens for a feature whose screen is not part of the application yet: its
// title and a short note saying so.
#include <memory>

#include "platform/ui/Label.h"
#include "ui/DetailViewController.h"

namespace skyvela {

class NotBuiltViewController : public DetailViewController {
public:
    static std::shared_ptr<NotBuiltViewController> create() { return platform::makeShared<NotBuiltViewController>(); }
    static constexpr const char* kClassName = "NotBuiltViewController";

    platform::Label* messageLabel() const { return message_.get(); }
    void loadView() override;
    void viewDidLayoutSubviews() override;

protected:
    NotBuiltViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> message_;
};

}  // namespace skyvela
