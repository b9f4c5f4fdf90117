#pragma once
// The time-lapse calculator's view: the free-variable button, a pad with the four inputs that are
// not solved (two of the three times, the frame rate, the size of one photo), and the results table.
#include <cstdint>
#include <memory>
#include <string>

#include "calculators/frame/CameraCalculatorView.h"
#include "photo/Timelapse.h"
#include "platform/ui/TableView.h"

namespace skyvela {

class TimelapseCalculatorView : public CameraCalculatorView {
public:
    enum Key : std::int64_t {
        KeyShootingInterval = 0,
        KeyClipLength = 1,
        KeyEventDuration = 2,
        KeyFps = 3,
        KeyImageSize = 4,
    };
    enum TabTag : long { TabIntervals = 0, TabTimer = 1, TabShare = 2 };

    static std::shared_ptr<TimelapseCalculatorView> create(bool addCameraButton, bool addInverseFieldButton) {
        return platform::makeShared<TimelapseCalculatorView>(addCameraButton, addInverseFieldButton);
    }

    std::int64_t freeVariableIndex() const { return freeVariableIndex_; }
    void setFreeVariableIndex(std::int64_t index) { freeVariableIndex_ = index; }
    platform::TableView* resultsTable() const { return resultsTable_.get(); }

    // Shows the free variable on its button and gives the pad's first three buttons the three of the
    // times and the frame rate that are not solved, then refreshes the values.
    void updateInputTabsWithModel(const Timelapse& model);
    void refreshInputValuesWithModel(const Timelapse& model);
    void refreshOutputValues();

    void addCalculatorButtons() override;
    std::int64_t numberOfPagesForPageControl() override { return 0; }
    std::vector<std::shared_ptr<CameraCalculatorScrollPage>> addScrollPages() override;
    std::shared_ptr<SVTabBar> addTabBar() override;
    double tableHeight() override;
    std::string nameForKey(std::int64_t key) override;
    std::string imageNameForKey(std::int64_t key) override;

protected:
    TimelapseCalculatorView(bool addCameraButton, bool addInverseFieldButton)
        : CameraCalculatorView(addCameraButton, addInverseFieldButton, false) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::int64_t freeVariableIndex_ = 0;
    std::shared_ptr<platform::TableView> resultsTable_;
};

}  // namespace skyvela
