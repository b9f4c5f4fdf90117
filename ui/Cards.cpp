#include "ui/Cards.h"

#include <algorithm>
#include <cmath>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::Rect;
using platform::Size;

namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

double fittingHeight(const platform::Label& label, double width) { return label.sizeThatFits({width, 0}).height; }

}  // namespace

// --- Card ----------------------------------------------------------------------------------------

std::shared_ptr<CardView> CardView::create(std::shared_ptr<platform::Image> image, const std::string& title,
                                           const std::string& detail) {
    return platform::makeShared<CardView>(std::move(image), title, detail);
}

CardView::CardView(std::shared_ptr<platform::Image> image, std::string title, std::string detail)
    : platform::View(Rect{}), image_(std::move(image)), title_(std::move(title)), detail_(std::move(detail)) {}

void CardView::setUp() {
    View::setUp();
    titleLabelDefaultFontSize = DevicePlatform::supportsLandscape() ? 26 : 24;
    backgroundView_ = platform::View::create();
    backgroundView_->setCornerRadius(5);
    backgroundView_->setClipsToBounds(false);
    backgroundView_->setShadow(platform::Color::blackColor(), 0.2, {0, 4}, 5);
    backgroundView_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    addSubview(backgroundView_);

    imageView_ = platform::ImageView::create(image_);
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    backgroundView_->addSubview(imageView_);

    titleLabel_ = platform::Label::create(title_);
    titleLabel_->setLineSpacing(ScreenSkyvela::appFrame().height() <= 460 ? 0 : 4);
    titleLabel_->setFont(platform::Font::systemFont(titleLabelDefaultFontSize));
    titleLabel_->setTextColor(platform::Color::whiteColor());
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    titleLabel_->setNumberOfLines(0);
    backgroundView_->addSubview(titleLabel_);

    const double detailSize = DevicePlatform::supportsLandscape() ? 16 : 15;
    detailLabel_ = platform::Label::create(detail_);
    detailLabel_->setLineSpacing(2);
    detailLabel_->setFont(platform::Font::systemFont(detailSize));
    detailLabel_->setAdjustsFontSizeToFitWidth(true);
    detailLabel_->setMinimumScaleFactor(10.0 / detailSize);
    detailLabel_->setLineBreakMode(platform::LineBreakMode::TruncateTail);
    detailLabel_->setTextColor(platform::Color::whiteColor());
    detailLabel_->setTextAlignment(platform::TextAlignment::Center);
    detailLabel_->setNumberOfLines(0);
    backgroundView_->addSubview(detailLabel_);
}

void CardView::setButtonWithTitle(const std::string& title, std::function<void()> action) {
    if (!button_) {
        button_ = platform::Button::create(platform::ButtonType::System);
        button_->setCornerRadius(4);
        button_->setBorderWidth(1.5);
        button_->setBorderColor(uiColor(ColorConstants::skyvelaBlue()));
        button_->setTitleColor(uiColor(ColorConstants::skyvelaBlue()));
        button_->setTitleColor(uiColor(ColorConstants::skyvelaYellow()), platform::ControlState::Highlighted);
        button_->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
        button_->titleLabel()->setNumberOfLines(0);
        button_->titleLabel()->setFont(platform::Font::systemFont(16));
        button_->setTitleEdgeInsets({12, 24, 12, 24});
        backgroundView_->addSubview(button_);
    }
    button_->setTitle(title);
    button_->removeAllActions();
    if (action)
        button_->addAction(platform::ControlEvents::TouchUpInside, [action](platform::Control&) { action(); });
    setNeedsLayout();
}

void CardView::layoutSubviews() {
    View::layoutSubviews();
    const double H = bounds().height();
    const bool big = DevicePlatform::hasBigScreen();
    double cardW = bounds().width() - 36, cardH = H - 32;
    if (big) {
        cardW = std::min(cardW, 430.0);
        cardH = std::min(cardH, 430.0);
    }
    backgroundView_->setFrame({(bounds().width() - cardW) / 2, (H - cardH) / 2, cardW, cardH});

    imageView_->setHidden(!big && !DevicePlatform::isPortrait());
    const double A = cardH * (H < 450 ? 0.4 : 0.5);
    if (!imageView_->isHidden() && image_ && image_->size().width > 0) {
        const Size natural = image_->size();
        double w = std::min(imagePercentage * cardW, natural.width);
        double h = w * natural.height / natural.width;
        if (h > A - 40) {
            h = A - 40;
            w = h * natural.width / natural.height;
        }
        imageView_->setFrame({(cardW - w) / 2, (A - h) / 2 + A * imageCenterOffsetPercentage, w, h});
    }

    const double m = H < 450 ? 21 : 42;
    const double textW = cardW - 2 * m;
    double fontSize = titleLabelDefaultFontSize;
    titleLabel_->setFont(platform::Font::systemFont(fontSize));
    // Shrink point by point until the title takes at most two lines.
    auto lines = [this, textW] {
        const double spacing = titleLabel_->lineSpacing();
        const double one = titleLabel_->font().lineHeight();
        const double fit = fittingHeight(*titleLabel_, textW);
        // The fitting height is n lines plus n − 1 gaps, rounded up to whole points.
        return static_cast<int>(std::lround((fit + spacing) / (one + spacing)));
    };
    while (lines() > 2 && fontSize > 1) {
        fontSize -= 1;
        titleLabel_->setFont(platform::Font::systemFont(fontSize));
    }
    const double base = imageView_->isHidden() ? 40 : A - 6;
    titleLabel_->setFrame({m, base + titleTopOffsetPercentage * cardH / 2, textW, fittingHeight(*titleLabel_, textW)});

    const double g = H <= 400 ? 10 : 20;
    const double buttonW = 0.86 * cardW;
    double reserved = 10, buttonH = 0;
    if (button_) {
        buttonH = fittingHeight(*button_->titleLabel(), buttonW - 48) + 2 * 12;
        reserved = buttonH + 20;
    }
    const double y = titleLabel_->frame().maxY() + g;
    const double detailH = std::max(0.0, std::min(fittingHeight(*detailLabel_, textW), cardH - y - g - reserved));
    detailLabel_->setFrame({m, y, textW, detailH});
    if (button_) {
        const double top = detailLabel_->frame().maxY();
        button_->setFrame({(cardW - buttonW) / 2, top + (cardH - top - buttonH) / 2, buttonW, buttonH});
        // The title may wrap: it gets the whole inset area rather than the plain button's one line.
        button_->layoutIfNeeded();
        button_->titleLabel()->setFrame(button_->bounds().inset(button_->titleEdgeInsets()));
    }
}

// --- Deck ------------------------------------------------------------------------------------------

std::shared_ptr<CardsScrollView> CardsScrollView::create() { return platform::makeShared<CardsScrollView>(); }

void CardsScrollView::setUp() {
    View::setUp();
    const platform::Color background = uiColor(ColorConstants::menuBackgroundColor());
    setBackgroundColor(background);
    scrollView_ = platform::ScrollView::create();
    scrollView_->setBackgroundColor(background);
    scrollView_->setPagingEnabled(true);
    scrollView_->setClipsToBounds(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setContentInsetAdjustmentBehavior(platform::ContentInsetAdjustmentBehavior::Never);
    addSubview(scrollView_);

    crossImageView_ = platform::ImageView::create(platform::Image::named("buttonCross"));
    crossImageView_->setUserInteractionEnabled(true);
    crossImageView_->setBackControlRole(platform::BackControlRole::Cancel);
    addSubview(crossImageView_);

    titleLabel_ = platform::Label::create();
    titleLabel_->setFont(platform::Font::systemFont(14));
    titleLabel_->setTextColor(platform::Color::whiteColor());
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    addSubview(titleLabel_);

    for (auto* slot : {&previousButton_, &nextButton_}) {
        auto b = platform::Button::create(platform::ButtonType::System);
        b->setTitleColor(uiColor(ColorConstants::skyvelaBlue()));
        b->setTitleColor(uiColor(ColorConstants::skyvelaYellow()), platform::ControlState::Highlighted);
        b->titleLabel()->setTextAlignment(platform::TextAlignment::Center);
        b->titleLabel()->setFont(platform::Font::systemFont(15));
        addSubview(b);
        *slot = b;
    }
    buttonSeparatorView_ = platform::View::create();
    buttonSeparatorView_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    addSubview(buttonSeparatorView_);
}

void CardsScrollView::addCard(const std::shared_ptr<CardView>& card) {
    cards_.push_back(card);
    scrollView_->addSubview(card);
    setNeedsLayout();
}

void CardsScrollView::addCards(const std::vector<std::shared_ptr<CardView>>& cards) {
    for (const auto& c : cards) addCard(c);
}

long CardsScrollView::currentPage() const {
    const double w = std::trunc(scrollView_->bounds().width());
    if (w == 0) return 0;
    return static_cast<long>(std::floor((scrollView_->contentOffset().x - std::floor(w / 2)) / w)) + 1;
}

void CardsScrollView::scrollToPage(long page, bool animated) {
    const Rect b = scrollView_->bounds();
    scrollView_->scrollRectToVisible({static_cast<double>(page) * b.width(), 0, b.width(), b.height()}, animated);
}

void CardsScrollView::layoutSubviews() {
    View::layoutSubviews();
    if (cards_.empty()) return;
    const double W = bounds().width(), H = bounds().height();
    const platform::EdgeInsets S = safeAreaInsets();
    const Size c = crossImageView_->image() ? crossImageView_->image()->size() : Size{24, 24};
    // The cross keeps within the safe area: clear of the notch of a phone turned sideways.
    crossImageView_->setFrame({S.left + 16, platform::Screen::main().statusBarHeight() + S.top + 18, c.width, c.height});

    const double scrollH = H - S.bottom - (H < 500 ? 80 : 140);
    scrollView_->setFrame({0, S.top + 34, W, scrollH});
    scrollView_->setContentSize({W * static_cast<double>(cards_.size()), scrollH});
    for (std::size_t i = 0; i < cards_.size(); ++i) {
        cards_[i]->setFrame({static_cast<double>(i) * W, 0, W, scrollH});
        cards_[i]->layoutIfNeeded();
    }

    auto& first = *cards_.front();
    const Rect B = first.backgroundView()->convertRect(first.backgroundView()->bounds(), this);
    const double x = crossImageView_->frame().maxY();
    titleLabel_->setFrame({x, B.y() - c.height - 16, W - 2 * x, c.height});

    double rowW = B.width(), rowX;
    if (DevicePlatform::hasBigScreen()) {
        rowW = std::min(rowW, 600.0);
        rowX = (W - rowW) / 2;
    } else {
        rowX = first.backgroundView()->frame().x();
    }
    // The buttons keep within the safe area: clear of the notch and the rounded corners of a phone
    // turned sideways, and above the home indicator.
    const double rowEnd = std::min(rowX + rowW, W - S.right);
    rowX = std::max(rowX, S.left);
    rowW = std::max(0.0, rowEnd - rowX);
    // The row is at least a finger high, and as high as a line of either title: the back title
    // is empty on the first card, and titles change as the deck scrolls without a new layout.
    double rowH = std::max(kButtonRowMinHeight, std::ceil(previousButton_->titleLabel()->font().lineHeight()));
    for (const auto* b : {previousButton_.get(), nextButton_.get()})
        rowH = std::max(rowH, b->titleLabel()->sizeThatFits({rowW / 2, 0}).height);
    const double space = H - S.bottom - B.maxY();
    const double rowY = B.maxY() + (space - rowH) / 2;
    previousButton_->setFrame({rowX, rowY, rowW / 2, rowH});
    nextButton_->setFrame({rowX + rowW / 2, rowY, rowW / 2, rowH});
    buttonSeparatorView_->setFrame({previousButton_->frame().maxX(), B.maxY() + (space - 40) / 2, 1, 40});
}

// --- Screen ----------------------------------------------------------------------------------------

std::shared_ptr<CardsViewController> CardsViewController::create() {
    return platform::makeShared<CardsViewController>();
}

CardsViewController::CardsViewController() { setModalPresentationStyle(platform::ModalPresentationStyle::FullScreen); }

void CardsViewController::loadView() {
    cardsScrollView_ = CardsScrollView::create();
    cardsScrollView_->setFrame(platform::Screen::main().bounds());
    cardsScrollView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    auto self = sharedAs<CardsViewController>();
    cardsScrollView_->scrollView()->setDelegate(std::weak_ptr<platform::ScrollViewDelegate>(self));
    std::weak_ptr<CardsViewController> weak = self;
    cardsScrollView_->previousButton()->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->goToPreviousCard();
    });
    cardsScrollView_->nextButton()->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->goToNextCard();
    });
    setView(cardsScrollView_);
    auto tap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer& r) {
        if (auto s = weak.lock()) s->dismissController(r);
    });
    tap->setCancelsTouchesInView(false);
    cardsScrollView_->addGestureRecognizer(tap);
    updateButtonTitles();
}

void CardsViewController::dismissController(platform::GestureRecognizer& tap) {
    const Rect area = cardsScrollView_->crossImageView()->frame().insetBy(-20, -20);
    if (area.contains(tap.locationInView(cardsScrollView_.get()))) dismissViewController(true);
}

void CardsViewController::scrollViewDidScroll(platform::ScrollView&) { updateButtonTitles(); }

void CardsViewController::viewDidLayoutSubviews() {
    ViewController::viewDidLayoutSubviews();
    // Cards are added after the view loads; the titles must count them.
    updateButtonTitles();
}

void CardsViewController::updateButtonTitles() {
    if (!cardsScrollView_) return;
    const long page = cardsScrollView_->currentPage();
    const long total = cardsScrollView_->totalPages();
    cardsScrollView_->previousButton()->setTitle(page >= 1 ? upper(common("button_back")) : "");
    cardsScrollView_->nextButton()->setTitle(page >= total - 1 ? upper(common("button_done"))
                                                               : upper(common("button_next")));
}

void CardsViewController::goToPreviousCard() {
    const long page = cardsScrollView_->currentPage();
    if (page >= 1) cardsScrollView_->scrollToPage(page - 1, true);
}

void CardsViewController::goToNextCard() {
    const long page = cardsScrollView_->currentPage();
    if (page >= cardsScrollView_->totalPages() - 1) dismissViewController(true);
    else cardsScrollView_->scrollToPage(page + 1, true);
}

void CardsViewController::viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) {
    ViewController::viewWillTransitionToSize(size, coordinator);
    const long page = cardsScrollView_ ? cardsScrollView_->currentPage() : 0;
    std::weak_ptr<CardsViewController> weak = sharedAs<CardsViewController>();
    coordinator.animateAlongsideTransition([weak, page] {
        if (auto s = weak.lock()) {
            s->cardsScrollView_->setNeedsLayout();
            s->cardsScrollView_->layoutIfNeeded();
            s->cardsScrollView_->scrollToPage(page, false);
        }
    });
}

}  // namespace skyvela
