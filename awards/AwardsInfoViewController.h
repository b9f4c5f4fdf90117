#pragma once
// The contest's information: a list of seven rows (the contest's web pages, the explanatory
// cards, the maker's account and the two documents that ship with the application), the six
// explanatory cards whose last one starts a submission, and the three what's-new cards shown
// once on a fresh install, whose button opens the contest.
#include <memory>
#include <string>

#include "awards/AwardsViewController.h"
#include "ui/Cards.h"
#include "ui/SVTableViewController.h"

namespace skyvela {

class AwardsCardsViewController : public CardsViewController {
public:
    static constexpr const char* kClassName = "AwardsCardsViewController";
    static std::shared_ptr<AwardsCardsViewController> create() { return platform::makeShared<AwardsCardsViewController>(); }
    std::shared_ptr<AwardsCardsViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AwardsCardsViewControllerDelegate> d) { delegate_ = std::move(d); }
    void loadView() override;
    void doSubmit();

protected:
    AwardsCardsViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::weak_ptr<AwardsCardsViewControllerDelegate> delegate_;
};

class WhatsNewAwardsCardsViewController : public CardsViewController {
public:
    static constexpr const char* kClassName = "WhatsNewAwardsCardsViewController";
    static std::shared_ptr<WhatsNewAwardsCardsViewController> create() {
        return platform::makeShared<WhatsNewAwardsCardsViewController>();
    }
    // The third card's image and title offsets for a localization (Italian and German texts are
    // longer).
    static std::pair<double, double> thirdCardOffsets(const std::string& localization);
    void loadView() override;
    void goToAwards();

protected:
    WhatsNewAwardsCardsViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
};

class AwardsInfoViewController : public SVTableViewController, public AwardsCardsViewControllerDelegate {
public:
    static constexpr const char* kClassName = "AwardsInfoViewController";
    static constexpr int kRowCount = 7;
    static std::shared_ptr<AwardsInfoViewController> create() { return platform::makeShared<AwardsInfoViewController>(); }

    std::shared_ptr<AwardsCardsViewControllerDelegate> cardsDelegate() const { return cardsDelegate_.lock(); }
    void setCardsDelegate(std::weak_ptr<AwardsCardsViewControllerDelegate> d) { cardsDelegate_ = std::move(d); }
    // The text key and, for the web rows, the page's path for a localization.
    static const char* rowKey(int row);
    static std::string webPath(int row, const std::string& localization);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override { return kRowCount; }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;
    void awardsCardsViewControllerDidTapOnSubmitNow() override;

protected:
    AwardsInfoViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::weak_ptr<AwardsCardsViewControllerDelegate> cardsDelegate_;
};

}  // namespace skyvela
