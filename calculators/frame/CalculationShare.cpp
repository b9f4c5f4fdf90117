#include "calculators/frame/CalculationShare.h"

#include "platform/foundation/Bundle.h"
#include "platform/ui/Activity.h"
#include "platform/ui/PopoverPresentationController.h"
#include "ui/DevicePlatform.h"
#include "ui/SVActivityProvider.h"

namespace skyvela {

std::shared_ptr<platform::ActivityViewController> calculationShareSheet(const std::shared_ptr<platform::View>& host,
                                                                       SVTabBar* bar,
                                                                       const std::shared_ptr<SVTabBarItem>& item) {
    auto provider = std::make_shared<SVActivityProvider>("");
    provider->setFacebookText(platform::localizedString("share_calculation_fb", "Common"));
    provider->setTwitterText(platform::localizedString("share_calculation_tw", "Common"));
    provider->setEmailSubject(platform::localizedString("share_calculation_mail_subject", "Common"));
    std::vector<platform::ActivityItem> items{platform::ActivityItem::makeSource(provider)};
    if (auto shot = DevicePlatform::screenshot()) items.push_back(platform::ActivityItem::makeImage(shot));
    auto sheet = platform::ActivityViewController::create(std::move(items), {});
    sheet->setExcludedActivityTypes(
        {"PostToWeibo", platform::activity_type::kMessage, platform::activity_type::kPrint,
         platform::activity_type::kAssignToContact, platform::activity_type::kAddToReadingList, "PostToFlickr",
         "PostToVimeo", "PostToTencentWeibo", platform::activity_type::kAirDrop});
    if (DevicePlatform::hasBigScreen() && bar && item) {
        sheet->setModalPresentationStyle(platform::ModalPresentationStyle::Popover);
        auto* pop = sheet->popoverPresentationController();
        pop->setSourceView(host);
        pop->setSourceRect(bar->popoverRectForMenuItem(*item, *host));
        pop->setPermittedArrowDirections(platform::PopoverArrowDirection::Down);
    }
    return sheet;
}

void CalculationShare::present(platform::ViewController& host, SVTabBar* bar) {
    std::shared_ptr<SVTabBarItem> item = bar ? bar->activeItem() : nullptr;
    auto sheet = calculationShareSheet(host.view(), bar, item);
    shown_->sheet = sheet;
    shown_->item = sheet->modalPresentationStyle() == platform::ModalPresentationStyle::Popover ? item : nullptr;
    std::weak_ptr<Shown> weakShown = shown_;
    std::weak_ptr<SVTabBar> weakBar = bar ? bar->sharedAs<SVTabBar>() : nullptr;
    sheet->setCompletionWithItemsHandler(
        [weakShown, weakBar](std::optional<std::string>, bool, const std::vector<platform::ActivityItem>&,
                             const std::optional<platform::Error>&) {
            if (auto shown = weakShown.lock()) *shown = {};
            if (auto b = weakBar.lock()) b->setActiveItem(nullptr);
        });
    host.presentViewController(sheet, true);
}

void CalculationShare::followItem(SVTabBar* bar, platform::View& host) const {
    if (!bar || !shown_->sheet || !shown_->item) return;
    if (auto* pop = shown_->sheet->popoverPresentationController())
        pop->setSourceRect(bar->popoverRectForMenuItem(*shown_->item, host));
}

}  // namespace skyvela
