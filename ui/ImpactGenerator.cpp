#include "ui/ImpactGenerator.h"

namespace skyvela {

ImpactGenerator::ImpactGenerator()
    : generator_(std::make_unique<platform::ImpactFeedbackGenerator>(platform::ImpactFeedbackStyle::Light)) {
    generator_->prepare();
}

void ImpactGenerator::impactOccurred() {
    if (generator_) generator_->impactOccurred();
}

}  // namespace skyvela
