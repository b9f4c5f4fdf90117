#include "awards/AwardsInfoViewController.h"

#include "awards/AwardsLinks.h"
#include "awards/AwardsSettings.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "ui/CommonText.h"
#include "ui/DetailViewController.h"
#include "ui/DevicePlatform.h"
#include "ui/SVTableViewCell.h"
#include "ui/WebViewController.h"

namespace skyvela {
namespace {

std::string updates(const char* key) { return platform::localizedString(key, "Updates"); }

struct CardSpec {
    const char* image;
    const char* title;
    const char* detail;
    double bigShare, share, offset;
};

}  // namespace

// ---- Contest cards -----------------------------------------------------------------------------

void AwardsCardsViewController::loadView() {
    CardsViewController::loadView();
    cardsScrollView()->titleLabel()->setText("Skyvela Awards");
    static const CardSpec specs[] = {
        {"awardsLearnQuest", "awards_cards_title1", "awards_cards_detail1", 0.35, 0.44, 0.05},
        {"awardsLearnLegend", "awards_cards_title2", "awards_cards_detail2", 0.6, 0.6, 0.058},
        {"awardsLearnSubmit", "awards_cards_title3", "awards_cards_detail3", 0.6, 1.0, -0.05},
        {"awardsLearnDailyWinners", "awards_cards_title4", "awards_cards_detail4", 0.3, 0.38, 0},
        {"awardsLearnRewards", "awards_cards_title5", "awards_cards_detail5", 0.3, 0.4, -0.05},
        {"awardsLearnWinner", "awards_cards_title6", "awards_cards_detail6", 0.3, 0.42, -0.08},
    };
    const bool big = DevicePlatform::hasBigScreen();
    std::vector<std::shared_ptr<CardView>> cards;
    for (const CardSpec& s : specs) {
        auto card = CardView::create(platform::Image::named(s.image), common(s.title), common(s.detail));
        card->imagePercentage = big ? s.bigShare : s.share;
        card->imageCenterOffsetPercentage = s.offset;
        cards.push_back(card);
    }
    std::weak_ptr<AwardsCardsViewController> weak = std::static_pointer_cast<AwardsCardsViewController>(shared_from_this());
    cards.back()->setButtonWithTitle(common("awards_submit_photo_now"), [weak] {
        if (auto self = weak.lock()) self->doSubmit();
    });
    cards.back()->titleTopOffsetPercentage = big ? -0.18 : -0.08;
    cardsScrollView()->addCards(cards);
}

void AwardsCardsViewController::doSubmit() {
    std::weak_ptr<AwardsCardsViewControllerDelegate> delegate = delegate_;
    dismissViewController(true, [delegate] {
        if (auto d = delegate.lock()) d->awardsCardsViewControllerDidTapOnSubmitNow();
    });
}

// ---- What's-new cards --------------------------------------------------------------------------

std::pair<double, double> WhatsNewAwardsCardsViewController::thirdCardOffsets(const std::string& localization) {
    if (localization == "it" || localization == "de") return {-0.12, -0.28};
    return {0.06, 0};
}

void WhatsNewAwardsCardsViewController::loadView() {
    CardsViewController::loadView();
    cardsScrollView()->titleLabel()->setText("");
    const bool big = DevicePlatform::hasBigScreen();
    const auto [imageOffset, titleOffset] = thirdCardOffsets(AwardsSettings::preferredLocalization());
    static const CardSpec specs[] = {
        {"update-awards-image1", "update_awards_title1", "update_awards_detail1", 0.2, 0.28, 0.05},
        {"update-awards-image2", "update_awards_title2", "update_awards_detail2", 0.24, 0.33, -0.03},
        {"update-awards-image3", "update_awards_title3", "update_awards_detail3", 0.24, 0.36, 0},
    };
    std::vector<std::shared_ptr<CardView>> cards;
    for (const CardSpec& s : specs) {
        auto card = CardView::create(platform::Image::named(s.image), updates(s.title), updates(s.detail));
        card->imagePercentage = big ? s.bigShare : s.share;
        card->imageCenterOffsetPercentage = s.offset;
        cards.push_back(card);
    }
    cards.back()->imageCenterOffsetPercentage = imageOffset;
    cards.back()->titleTopOffsetPercentage = titleOffset;
    std::weak_ptr<WhatsNewAwardsCardsViewController> weak =
        std::static_pointer_cast<WhatsNewAwardsCardsViewController>(shared_from_this());
    cards.back()->setButtonWithTitle(updates("update_awards_button"), [weak] {
        if (auto self = weak.lock()) self->goToAwards();
    });
    cardsScrollView()->addCards(cards);
}

void WhatsNewAwardsCardsViewController::goToAwards() {
    dismissViewController(true, [] {
        DetailViewController::toggleToController(AwardsViewController::kClassName, common("menu_stuff_awards"), 0);
        DetailViewController::selectMenuSectionIndex(0);
    });
}

// ---- Information list --------------------------------------------------------------------------

namespace {

const char* infoRowKey(int row) {
    switch (row) {
        case 0: return "awards_info_legacy";
        case 1: return "awards_info_how_to";
        case 2: return "awards_info_faqs";
        case 3: return "awards_learn_more_about_awards";
        case 4: return "awards_follow_skyvela_instagram";
        case 5: return "awards_info_terms";
        case 6: return "awards_info_privacy_policy";
        default: return "awards_info";
    }
}

}  // namespace

const char* AwardsInfoViewController::rowKey(int row) { return infoRowKey(row); }

std::string AwardsInfoViewController::webPath(int row, const std::string& localization) {
    const bool es = AwardsSettings::usesSpanishPages(localization);
    switch (row) {
        case 0: return es ? "/es/awards/legado" : "/awards/legacy";
        case 1: return es ? "/es/awards/faqs#guardar-foto" : "/awards/faqs#save-photo";
        case 2: return es ? "/es/awards/faqs" : "/awards/faqs";
        default: return {};
    }
}

void AwardsInfoViewController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    setTitle(common("awards_info"));
}

void AwardsInfoViewController::viewDidAppear(bool animated) {
    SVTableViewController::viewDidAppear(animated);
    if (auto selected = tableView()->indexPathForSelectedRow()) tableView()->deselectRowAtIndexPath(*selected, true);
}

std::shared_ptr<platform::TableViewCell> AwardsInfoViewController::tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                                                 const platform::IndexPath& path) {
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "Cell");
    cell->textLabel()->setText(common(infoRowKey(path.row)));
    cell->setShowDisclosureIndicator(true);
    return cell;
}

void AwardsInfoViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    switch (path.row) {
        case 0:
        case 1:
        case 2:
            AwardsLinks::openContestPage(webPath(path.row, AwardsSettings::preferredLocalization()), this);
            tv.deselectRowAtIndexPath(path, true);
            break;
        case 3: {
            auto cards = AwardsCardsViewController::create();
            cards->setDelegate(std::static_pointer_cast<AwardsCardsViewControllerDelegate>(
                std::static_pointer_cast<AwardsInfoViewController>(shared_from_this())));
            presentViewController(cards, true);
            break;
        }
        case 4:
            AwardsLinks::openMakerAccount(this);
            tv.deselectRowAtIndexPath(path, true);
            break;
        default: {
            const bool terms = path.row == 5;
            auto page = WebViewController::initWithResourceName(terms ? "awardsTerms" : "awardsPrivacyPolicy");
            page->setUseDefaultTransition(true);
            page->loadRequest();
            page->setTitle(common(infoRowKey(path.row)));
            if (auto* nav = navigationController()) nav->pushViewController(page, true);
            break;
        }
    }
}

void AwardsInfoViewController::awardsCardsViewControllerDidTapOnSubmitNow() {
    // The feed starts the submission once it is on top again.
    std::weak_ptr<AwardsCardsViewControllerDelegate> delegate = cardsDelegate_;
    auto* nav = navigationController();
    if (!nav) {
        if (auto d = delegate.lock()) d->awardsCardsViewControllerDidTapOnSubmitNow();
        return;
    }
    nav->popViewController(true);
    platform::RunLoop::main().scheduleTimer(platform::NavigationController::kTransitionDuration, false,
                                            [delegate](platform::Timer&) {
                                                if (auto d = delegate.lock()) d->awardsCardsViewControllerDidTapOnSubmitNow();
                                            });
}

}  // namespace skyvela
