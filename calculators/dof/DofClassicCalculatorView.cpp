#include "calculators/dof/DofClassicCalculatorView.h"

#include "platform/foundation/Bundle.h"
#include "ar/ARViewController.h"

namespace skyvela {

void DofClassicCalculatorView::addCalculatorButtons() {
    for (std::int64_t key : {KeyFocalLength, KeyAperture, KeySubjectDistance}) addButtonForKey(key);
}

std::vector<std::shared_ptr<CameraCalculatorScrollPage>> DofClassicCalculatorView::addScrollPages() {
    resultsTable_ = makeResultsTable();
    visualDof_ = DofClassicVisualView::create({0, 0, 290, 200}, DofClassicVisualView::kTypeDof);
    visualHyperfocal_ = DofClassicVisualView::create({0, 0, 290, 200}, DofClassicVisualView::kTypeHyperfocal);
    auto first = addPageWithContent(resultsTable_);
    auto second = addPageWithContent(visualDof_);
    auto third = addPageWithContent(visualHyperfocal_);
    scrollView()->bringSubviewToFront(first.get());
    return {first, second, third};
}

std::shared_ptr<SVTabBar> DofClassicCalculatorView::addTabBar() {
    std::vector<std::shared_ptr<SVTabBarItem>> items{
        SVTabBarItem::create("tabInverse", TabInverse, platform::localizedString("tab_inverse", "Calculators")),
        SVTabBarItem::create("tabAdvanced", TabAdvanced, platform::localizedString("tab_advanced", "Calculators")),
        SVTabBarItem::create("tabToFov", TabToFov, platform::localizedString("tab_to_fov", "Calculators"))};
    if (ARViewController::isAvailableOnDevice())
        items.push_back(SVTabBarItem::create("tabAR", TabAR, platform::localizedString("tab_ar", "Common")));
    items.push_back(SVTabBarItem::create("tabAction", TabShare, platform::localizedString("tab_share", "Common")));
    return makeTabBar(std::move(items));
}

void DofClassicCalculatorView::setIsAdvanced() {
    SVTabBar* bar = tabBar();
    if (!bar || bar->items().size() < 2) return;
    auto& item = *bar->items()[1];
    item.titleLabel()->setText(platform::localizedString("tab_classic", "Calculators"));
    item.setTag(TabAdvanced);
    item.setImageName(std::string("tabDofClassic"));
    if (auto image = platform::Image::named("tabDofClassic"))
        item.imageView()->setImage(image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
}

double DofClassicCalculatorView::tableHeight() { return resultsTableHeight(resultsTable_); }

std::string DofClassicCalculatorView::nameForKey(std::int64_t key) {
    static const char* const names[] = {"focal_length",     "aperture",        "subject_distance",
                                        "dof_hyperfocal_distance", "dof_hyperfocal_near_limit", "dof_near_limit",
                                        "dof_far_limit",    "dof_total_dof",   "dof_field_in_front"};
    const char* name = key >= 0 && key <= 8 ? names[key] : "dof_field_behind";
    return platform::localizedString(name, "Calculators");
}

std::string DofClassicCalculatorView::imageNameForKey(std::int64_t key) {
    static const char* const images[] = {"iconFocalLength", "iconAperture",    "iconSubjectDistance",
                                         "iconHyperfocal",  "iconHyperfocalNearLimit", "iconDofNearLimit",
                                         "iconDofFarLimit"};
    return key >= 0 && key <= 6 ? images[key] : "iconDofTotal";
}

void DofClassicCalculatorView::refreshInputValuesWithDofModel(const Dof& model) {
    KTCalculatorInputPad* pad = inputValuesPad();
    if (!pad) return;
    if (auto* b = pad->buttonWithTag(KeyFocalLength)) {
        b->setValueText(formatter().formatFocalLength(model.focalLength() * model.teleconverter()));
        b->setButtonEnabled(!model.isFixedFocalLength());
    }
    if (auto* b = pad->buttonWithTag(KeyAperture)) {
        b->setValueText(formatter().formatAperture(static_cast<float>(model.aperture().fstop())));
        b->setButtonEnabled(!model.isFixedAperture());
    }
    if (auto* b = pad->buttonWithTag(KeySubjectDistance)) b->setValueText(formatter().formatDistance(model.subjectDistance()));
}

void DofClassicCalculatorView::refreshOutputValuesWithDofModel(const Dof& model) {
    if (visualDof_) visualDof_->refreshValues(model, formatter());
    if (visualHyperfocal_) visualHyperfocal_->refreshValues(model, formatter());
    if (resultsTable_) resultsTable_->reloadData();
}

}  // namespace skyvela
