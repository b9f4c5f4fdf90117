#include "calculators/tables/DofTableVisualViewController.h"

#include <algorithm>

#include "calculators/tables/HyperfocalTableViewController.h"
#include "core/geo/ColorConstants.h"
#include "photo/CameraValuesFormatter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/TopConfigButton.h"
#include "ui/UIColor.h"

namespace skyvela {

platform::Size DofTableVisualViewController::contentSize() const {
    const double t = TopConfigButton::defaultHeight();
    if (DevicePlatform::isPortrait()) return {400, t + 680};
    return {800, t + 380};
}

void DofTableVisualViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    view()->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    const platform::Rect b = view()->bounds();
    dofPage_ = CameraCalculatorScrollPage::create({0, 0, b.width(), b.height() / 2});
    hyperfocalPage_ = CameraCalculatorScrollPage::create({0, b.height() / 2, b.width(), b.height() / 2});
    visualDof_ = DofClassicVisualView::create(dofPage_->bounds(), DofClassicVisualView::kTypeDof);
    visualHyperfocal_ = DofClassicVisualView::create(hyperfocalPage_->bounds(), DofClassicVisualView::kTypeHyperfocal);
    visualDof_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    visualHyperfocal_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    dofPage_->addSubview(visualDof_);
    hyperfocalPage_->addSubview(visualHyperfocal_);
    view()->addSubview(dofPage_);
    view()->addSubview(hyperfocalPage_);

    setTitle(platform::localizedString("dof_visual_dof", "Ephemeris"));
    navigationItem().setTitle(title());
    std::weak_ptr<DofTableVisualViewController> weak = std::static_pointer_cast<DofTableVisualViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doDone();
        }));

    CameraValuesFormatter formatter;
    titleView_ = TableTitleView::create({0, 0, b.width(), TopConfigButton::defaultHeight()});
    titleView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    if (dofModel_) {
        titleView_->titleLabel()->setText(
            platform::StringFormatter::format(
                platform::localizedString("dof_table_focal_length_aperture", "Calculators"),
                {formatter.formatFocalLength(dofModel_->focalLength() * dofModel_->teleconverter(), true),
                 formatter.formatAperture(static_cast<float>(dofModel_->aperture().fstop()))})
                .value_or(std::string()));
        visualDof_->refreshValues(*dofModel_, formatter);
        visualHyperfocal_->refreshValues(*dofModel_, formatter);
    }
    view()->addSubview(titleView_);
    layoutViews();
    setNeedsStatusBarAppearanceUpdate();
}

void DofTableVisualViewController::viewWillLayoutSubviews() {
    platform::ViewController::viewWillLayoutSubviews();
    layoutViews();
}

void DofTableVisualViewController::layoutViews() {
    if (!dofPage_ || !isViewLoaded()) return;
    const double e = DevicePlatform::supportsLandscape() ? 20 : 0;
    const platform::Rect b = view()->bounds();
    const double H = b.height();
    dofPage_->configureBackground();
    hyperfocalPage_->configureBackground();
    titleView_->setFrame({0, 0, b.width(), TopConfigButton::defaultHeight()});
    const double t = titleView_->frame().height();
    // The pages keep clear of a phone's notch on its side: their margins start at the safe area.
    const platform::EdgeInsets safe = view()->safeAreaInsets();
    const double x = safe.left, W = std::max(0.0, b.width() - safe.left - safe.right);
    if (DevicePlatform::isPortrait()) {
        const double f = W - 2 * e, g = (H - t - 60) / 2;
        dofPage_->setFrame({x + e, t + 20, f, g});
        hyperfocalPage_->setFrame({x + e, t + 20 + g + 20, f, g});
    } else {
        const double f = (W - 3 * e) / 2, g = H - t - 40;
        dofPage_->setFrame({x + e, t + 20, f, g});
        hyperfocalPage_->setFrame({x + 2 * e + f, t + 20, f, g});
    }
}

void DofTableVisualViewController::doDone() {
    auto keep = shared_from_this();
    if (auto d = delegate()) {
        if (auto* table = dynamic_cast<HyperfocalTableViewController*>(d.get())) table->inputViewControllerWillCloseWithDone(nullptr);
    }
    if (auto* nav = navigationController(); nav && nav->presentingViewController()) nav->dismissViewController(true);
    else dismissViewController(true);
}

void DofTableVisualViewController::didReceiveMemoryWarning() {
    platform::ViewController::didReceiveMemoryWarning();
    if (!isViewLoaded() || view()->window()) return;
    visualDof_.reset();
    visualHyperfocal_.reset();
    dofPage_.reset();
    hyperfocalPage_.reset();
    titleView_.reset();
    setView(nullptr);
}

}  // namespace skyvela
