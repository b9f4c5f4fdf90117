#include "calculators/timelapse/TimelapseCalculatorView.h"

#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"

namespace skyvela {

void TimelapseCalculatorView::setUp() {
    CameraCalculatorView::setUp();
    if (auto* free = cameraButton()) free->setTitleText(platform::localizedString("calculate", "Calculators"));
}

void TimelapseCalculatorView::addCalculatorButtons() {
    for (std::int64_t key = KeyShootingInterval; key <= KeyImageSize; ++key)
        if (key != freeVariableIndex_) addButtonForKey(key);
}

std::vector<std::shared_ptr<CameraCalculatorScrollPage>> TimelapseCalculatorView::addScrollPages() {
    resultsTable_ = makeResultsTable();
    return {addPageWithContent(resultsTable_)};
}

std::shared_ptr<SVTabBar> TimelapseCalculatorView::addTabBar() {
    return makeTabBar(
        {SVTabBarItem::create("tabTimer", TabIntervals, platform::localizedString("timelapse_interval_table", "Calculators")),
         SVTabBarItem::create("iconTimer", TabTimer, platform::localizedString("menu_qubos_timer", "Common")),
         SVTabBarItem::create("tabAction", TabShare, platform::localizedString("tab_share", "Common"))});
}

double TimelapseCalculatorView::tableHeight() { return resultsTableHeight(resultsTable_); }

std::string TimelapseCalculatorView::nameForKey(std::int64_t key) {
    switch (key) {
        case KeyShootingInterval: return platform::localizedString("shooting_interval", "Calculators");
        case KeyClipLength: return platform::localizedString("clip_length", "Calculators");
        case KeyEventDuration: return platform::localizedString("event_duration", "Calculators");
        case KeyFps: return platform::localizedString("fps", "Calculators");
        default: return platform::localizedString("image_size", "Calculators");
    }
}

std::string TimelapseCalculatorView::imageNameForKey(std::int64_t key) {
    switch (key) {
        case KeyShootingInterval: return "iconShootingInterval";
        case KeyClipLength: return "iconClipLength";
        case KeyEventDuration: return "iconShutter";
        case KeyFps: return "iconFps";
        default: return "iconImageSize";
    }
}

void TimelapseCalculatorView::updateInputTabsWithModel(const Timelapse& model) {
    if (auto* free = cameraButton()) free->setValueText(nameForKey(freeVariableIndex_));
    if (auto* pad = inputValuesPad(); pad && pad->buttons().size() >= 3) {
        std::size_t slot = 0;
        for (std::int64_t key = KeyShootingInterval; key <= KeyFps && slot < 3; ++key) {
            if (key == freeVariableIndex_) continue;
            auto& button = *pad->buttons()[slot++];
            button.setImage(platform::Image::named(imageNameForKey(key)));
            button.setTitleText(nameForKey(key));
            button.setTag(key);
        }
    }
    refreshInputValuesWithModel(model);
}

void TimelapseCalculatorView::refreshInputValuesWithModel(const Timelapse& model) {
    auto* pad = inputValuesPad();
    if (!pad) return;
    auto& f = formatter();
    for (const auto& button : pad->buttons()) {
        switch (button->tag()) {
            case KeyShootingInterval: button->setValueText(f.formatShutterSpeed(static_cast<float>(model.shootingInterval()), false, true)); break;
            case KeyClipLength: button->setValueText(f.formatShutterSpeed(static_cast<float>(model.clipLength()), false, true)); break;
            case KeyEventDuration: button->setValueText(f.formatTimeDuration(static_cast<float>(model.eventDuration()), true, false)); break;
            case KeyFps: button->setValueText(f.formatFps(model.fps())); break;
            default: button->setValueText(f.formatMB(static_cast<float>(model.imageSize()))); break;
        }
    }
}

void TimelapseCalculatorView::refreshOutputValues() {
    if (resultsTable_) resultsTable_->reloadData();
}

}  // namespace skyvela
