#pragma once
// The depth-of-field calculator's view: pad buttons for focal length, aperture and subject
// distance, three pages (the results table, the depth-of-field drawing, the hyperfocal drawing)
// and the bar (inverse, classic/advanced, field of view, augmented reality, share).
#include <cstdint>
#include <memory>
#include <string>

#include "calculators/dof/DofClassicVisualView.h"
#include "calculators/frame/CameraCalculatorView.h"
#include "photo/Dof.h"
#include "platform/ui/TableView.h"

namespace skyvela {

class DofClassicCalculatorView : public CameraCalculatorView {
public:
    enum Key : std::int64_t {
        KeyFocalLength = 0,
        KeyAperture = 1,
        KeySubjectDistance = 2,
        KeyHyperfocal = 3,
        KeyHyperfocalNearLimit = 4,
        KeyNearLimit = 5,
        KeyFarLimit = 6,
        KeyTotalDof = 7,
        KeyInFront = 8,
        KeyBehind = 9,
    };
    enum TabTag : long { TabInverse = 0, TabAdvanced = 1, TabToFov = 2, TabAR = 3, TabShare = 4 };

    static std::shared_ptr<DofClassicCalculatorView> create(bool addCameraButton, bool addInverseFieldButton) {
        return platform::makeShared<DofClassicCalculatorView>(addCameraButton, addInverseFieldButton);
    }

    platform::TableView* resultsTable() const { return resultsTable_.get(); }
    DofClassicVisualView* visualDof() const { return visualDof_.get(); }
    DofClassicVisualView* visualHyperfocal() const { return visualHyperfocal_.get(); }

    // The second bar item switches back to the classic calculator.
    void setIsAdvanced();
    virtual void refreshInputValuesWithDofModel(const Dof& model);
    void refreshOutputValuesWithDofModel(const Dof& model);

    void addCalculatorButtons() override;
    std::int64_t numberOfPagesForPageControl() override { return 3; }
    std::vector<std::shared_ptr<CameraCalculatorScrollPage>> addScrollPages() override;
    std::shared_ptr<SVTabBar> addTabBar() override;
    double tableHeight() override;
    std::string nameForKey(std::int64_t key) override;
    std::string imageNameForKey(std::int64_t key) override;

protected:
    DofClassicCalculatorView(bool addCameraButton, bool addInverseFieldButton)
        : CameraCalculatorView(addCameraButton, addInverseFieldButton, false) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::TableView> resultsTable_;
    std::shared_ptr<DofClassicVisualView> visualDof_;
    std::shared_ptr<DofClassicVisualView> visualHyperfocal_;
};

}  // namespace skyvela
