#include "ui/AccelerationAnimation.h"

namespace skyvela {

std::shared_ptr<AccelerationAnimation> AccelerationAnimation::animationWithKeyPath(const std::string& keyPath,
                                                                                   double startValue, double endValue,
                                                                                   const Evaluate& evaluationObject,
                                                                                   unsigned interstitialSteps) {
    auto animation = std::make_shared<AccelerationAnimation>();
    animation->keyPath = keyPath;
    animation->calculateKeyFramesWithEvaluationObject(evaluationObject, startValue, endValue, interstitialSteps);
    return animation;
}

void AccelerationAnimation::calculateKeyFramesWithEvaluationObject(const Evaluate& evaluationObject, double startValue,
                                                                   double endValue, unsigned interstitialSteps) {
    const unsigned count = interstitialSteps + 2;
    const double step = 1.0 / (static_cast<double>(interstitialSteps) + 1.0);
    values.clear();
    values.reserve(count);
    keyTimes.clear();
    double t = 0.0;
    for (unsigned i = 0; i < count; ++i) {
        values.push_back(startValue + (endValue - startValue) * evaluationObject.evaluateAt(t));
        t += step;  // accumulated, as the frames were always computed
    }
}

}  // namespace skyvela
