#pragma once
// The exposure calculator's view: under the free-variable button, a titled strip and pad for the
// test exposure (aperture, shutter speed, ISO), then a titled strip and pad for the equivalent
// exposure (the two settings that are not solved, then the ND filter), then the results table.
#include <cstdint>
#include <memory>
#include <string>

#include "calculators/frame/CameraCalculatorView.h"
#include "photo/Exposure.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

namespace skyvela {

class ExposureCalculatorView : public CameraCalculatorView {
public:
    enum Key : std::int64_t {
        KeyTestAperture = 0,
        KeyTestShutterSpeed = 1,
        KeyTestISO = 2,
        KeyAperture = 3,
        KeyShutterSpeed = 4,
        KeyISO = 5,
        KeyFilter = 6,
    };
    enum TabTag : long { TabEVTable = 0, TabTimer = 1, TabShare = 2 };

    // The free variable is known before the frame adds the pad's buttons, which leave it out.
    static std::shared_ptr<ExposureCalculatorView> create(bool addCameraButton, bool addInverseFieldButton,
                                                          std::int64_t freeVaribleIndex) {
        return platform::makeShared<ExposureCalculatorView>(addCameraButton, addInverseFieldButton, freeVaribleIndex);
    }

    std::int64_t freeVariableIndex() const { return freeVariableIndex_; }
    void setFreeVariableIndex(std::int64_t index) { freeVariableIndex_ = index; }
    platform::View* standardExposurePanel() const { return standardExposurePanel_.get(); }
    platform::View* presetExposurePanel() const { return presetExposurePanel_.get(); }
    KTCalculatorInputPad* standardValuesPad() const { return standardValuesPad_.get(); }
    platform::TableView* resultsTable() const { return resultsTable_.get(); }

    // Keys 0 to 2 on the test pad; on any other pad keys 3 to 6 without the free variable.
    void addCalculatorButtonsToPad(KTCalculatorInputPad& pad);
    // Shows the free variable on its button and gives the equivalent pad's first two buttons the
    // two settings that are not solved, then refreshes the values.
    void updateInputTabsWithStandardModel(const Exposure& test, const Exposure& equivalent);
    void refreshInputValuesWithStandardModel(const Exposure& test, const Exposure& equivalent);
    void refreshOutputValues();

    void addCalculatorButtons() override;
    std::int64_t numberOfPagesForPageControl() override { return 0; }
    std::vector<std::shared_ptr<CameraCalculatorScrollPage>> addScrollPages() override;
    std::shared_ptr<SVTabBar> addTabBar() override;
    double tableHeight() override;
    std::string nameForKey(std::int64_t key) override;
    std::string imageNameForKey(std::int64_t key) override;
    void layoutSubviews() override;

protected:
    ExposureCalculatorView(bool addCameraButton, bool addInverseFieldButton, std::int64_t freeVaribleIndex)
        : CameraCalculatorView(addCameraButton, addInverseFieldButton, false), freeVariableIndex_(freeVaribleIndex) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<platform::View> makePanel(const std::string& titleKey, std::shared_ptr<platform::Label>& label,
                                              std::shared_ptr<platform::View>& divider);
    std::string valueTextForKey(std::int64_t key, const Exposure& test, const Exposure& equivalent);

    std::int64_t freeVariableIndex_;
    std::shared_ptr<platform::View> standardExposurePanel_, presetExposurePanel_;
    std::shared_ptr<platform::Label> standardLabel_, presetLabel_;
    std::shared_ptr<platform::View> standardDivider_, presetDivider_;
    std::shared_ptr<KTCalculatorInputPad> standardValuesPad_;
    std::shared_ptr<platform::TableView> resultsTable_;
};

}  // namespace skyvela
