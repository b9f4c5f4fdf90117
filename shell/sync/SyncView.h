#pragma once
// The status block of the sync screen: a text (the last sync or "syncing"), and while a merge
// runs a spinner left of the centred text and a progress bar below it.
#include <memory>
#include <string>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"

namespace skyvela {

class SyncView : public platform::View {
public:
    static std::shared_ptr<SyncView> create(platform::Rect frame) { return platform::makeShared<SyncView>(frame); }

    platform::Label* titleLabel() const { return titleLabel_.get(); }
    platform::ProgressView* progressView() const { return progressView_.get(); }
    platform::ActivityIndicatorView* spinnerView() const { return spinnerView_.get(); }
    bool isSynchronizing() const { return synchronizing_; }

    void setTitle(const std::string& title);
    void setProgress(float progress) { progressView_->setProgress(progress); }
    void setIsSynchronizing(bool synchronizing);
    void layoutSubviews() override;

protected:
    explicit SyncView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::ProgressView> progressView_;
    std::shared_ptr<platform::ActivityIndicatorView> spinnerView_;
    bool synchronizing_ = false;
};

}  // namespace skyvela
