#include "shell/settings/FeedbackMailComposer.h"

namespace skyvela {

namespace {
std::shared_ptr<FeedbackMailComposer>& installed() {
    static std::shared_ptr<FeedbackMailComposer> c;
    return c;
}
}  // namespace

std::shared_ptr<FeedbackMailComposer> FeedbackMailComposer::shared() { return installed(); }
void FeedbackMailComposer::setShared(std::shared_ptr<FeedbackMailComposer> composer) { installed() = std::move(composer); }

}  // namespace skyvela
