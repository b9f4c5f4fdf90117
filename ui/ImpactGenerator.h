#pragma once
// A light tap felt at a step (time wheel, planner, switch).
#include <memory>

#include "platform/ui/ImpactFeedbackGenerator.h"

namespace skyvela {

class ImpactGenerator {
public:
    // Keeps a light impact generator, prepared at once.
    ImpactGenerator();

    // Plays the kept generator's impact; nothing without one.
    void impactOccurred();
    const platform::ImpactFeedbackGenerator* impactFeedbackGenerator() const { return generator_.get(); }

private:
    std::unique_ptr<platform::ImpactFeedbackGenerator> generator_;
};

}  // namespace skyvela
