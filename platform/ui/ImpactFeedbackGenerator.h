#pragma once
// A light tap felt in the hand at a step (a switch flipping, a wheel passing a mark). There is
// no motor on a desktop: impacts are counted so that tests can tell one was asked for.
namespace platform {

enum class ImpactFeedbackStyle { Light, Medium, Heavy };

class ImpactFeedbackGenerator {
public:
    explicit ImpactFeedbackGenerator(ImpactFeedbackStyle style = ImpactFeedbackStyle::Light) : style_(style) {}
    void prepare() { prepared_ = true; }
    void impactOccurred() { ++impacts_; ++total(); }
    ImpactFeedbackStyle style() const { return style_; }
    bool isPrepared() const { return prepared_; }
    int impacts() const { return impacts_; }
    // Impacts of every generator in the process.
    static int& total() {
        static int n = 0;
        return n;
    }

private:
    ImpactFeedbackStyle style_;
    bool prepared_ = false;
    int impacts_ = 0;
};

}  // namespace platform
