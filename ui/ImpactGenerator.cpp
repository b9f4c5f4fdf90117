#include "ui/ImpactGenerator.h"

namespace skyvela {

ImpactGenerator::ImpactGenerator() : prepared_(true) {}

void ImpactGenerator::impactOccurred() {
    if (!prepared_) return;
    ++impactCount_;
}

}  // namespace skyvela
