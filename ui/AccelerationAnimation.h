#pragma once
// A key-frame animation of one numeric value whose frames follow a curve (Evaluate) from a start
// value to an end value; the frames are evenly spaced over the duration.
#include <memory>
#include <string>

#include "platform/ui/Animation.h"
#include "ui/Evaluate.h"

namespace skyvela {

class AccelerationAnimation : public platform::KeyframeAnimation {
public:
    // k interstitial steps give k + 2 frames, the first at the start value and the last at
    // start + (end - start) × curve(1).
    static std::shared_ptr<AccelerationAnimation> animationWithKeyPath(const std::string& keyPath, double startValue,
                                                                       double endValue, const Evaluate& evaluationObject,
                                                                       unsigned interstitialSteps);

    void calculateKeyFramesWithEvaluationObject(const Evaluate& evaluationObject, double startValue, double endValue,
                                                unsigned interstitialSteps);
};

}  // namespace skyvela
