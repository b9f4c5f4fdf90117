#pragma once
// A full-screen paged deck of cards (image, title, text, an optional button) with a close cross,
// a title above the cards and back / next buttons below them. Screens derive from
// CardsViewController, add their cards when the view loads and are presented modally.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace skyvela {

class CardView : public platform::View {
public:
    static std::shared_ptr<CardView> create(std::shared_ptr<platform::Image> image, const std::string& title,
                                            const std::string& detail);

    platform::View* backgroundView() const { return backgroundView_.get(); }
    platform::ImageView* imageView() const { return imageView_.get(); }
    platform::Label* titleLabel() const { return titleLabel_.get(); }
    platform::Label* detailLabel() const { return detailLabel_.get(); }
    platform::Button* button() const { return button_.get(); }
    // Creates the button on the first call; every call sets its title and replaces its action.
    void setButtonWithTitle(const std::string& title, std::function<void()> action);

    double imagePercentage = 0.28;
    double imageCenterOffsetPercentage = 0;
    double titleTopOffsetPercentage = 0;
    double titleLabelDefaultFontSize = 24;

    void layoutSubviews() override;

protected:
    CardView(std::shared_ptr<platform::Image> image, std::string title, std::string detail);
    void setUp() override;

private:
    std::shared_ptr<platform::Image> image_;
    std::string title_, detail_;
    std::shared_ptr<platform::View> backgroundView_;
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> titleLabel_, detailLabel_;
    std::shared_ptr<platform::Button> button_;
};

class CardsScrollView : public platform::View {
public:
    static std::shared_ptr<CardsScrollView> create();
    static constexpr double kButtonRowMinHeight = 44;

    const std::vector<std::shared_ptr<CardView>>& cards() const { return cards_; }
    void addCard(const std::shared_ptr<CardView>& card);
    void addCards(const std::vector<std::shared_ptr<CardView>>& cards);
    long currentPage() const;
    long totalPages() const { return static_cast<long>(cards_.size()); }
    void scrollToPage(long page, bool animated);

    platform::ScrollView* scrollView() const { return scrollView_.get(); }
    platform::Label* titleLabel() const { return titleLabel_.get(); }
    platform::Button* previousButton() const { return previousButton_.get(); }
    platform::Button* nextButton() const { return nextButton_.get(); }
    platform::ImageView* crossImageView() const { return crossImageView_.get(); }
    platform::View* buttonSeparatorView() const { return buttonSeparatorView_.get(); }

    void layoutSubviews() override;

protected:
    CardsScrollView() : platform::View(platform::Rect{}) {}
    void setUp() override;

private:
    std::vector<std::shared_ptr<CardView>> cards_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Button> previousButton_, nextButton_;
    std::shared_ptr<platform::ImageView> crossImageView_;
    std::shared_ptr<platform::View> buttonSeparatorView_;
};

class CardsViewController : public platform::ViewController, public platform::ScrollViewDelegate {
public:
    static constexpr const char* kClassName = "CardsViewController";
    static std::shared_ptr<CardsViewController> create();

    CardsScrollView* cardsScrollView() const { return cardsScrollView_.get(); }

    void loadView() override;
    bool prefersStatusBarHidden() const override { return true; }
    // Where a status bar is drawn all the same (the desktop's window), it is light over the dark
    // deck.
    platform::StatusBarStyle preferredStatusBarStyle() const override { return platform::StatusBarStyle::LightContent; }
    void dismissController(platform::GestureRecognizer& tap);
    void scrollViewDidScroll(platform::ScrollView& sv) override;
    void viewDidLayoutSubviews() override;
    void updateButtonTitles();
    void goToPreviousCard();
    void goToNextCard();
    void viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) override;

protected:
    CardsViewController();

private:
    std::shared_ptr<CardsScrollView> cardsScrollView_;
};

}  // namespace skyvela
