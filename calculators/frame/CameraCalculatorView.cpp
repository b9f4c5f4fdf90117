#include "calculators/frame/CameraCalculatorView.h"

#include <cmath>

#include "calculators/frame/CalculatorVisualView.h"
#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TableView.h"
#include "ui/DevicePlatform.h"
#include "ui/TopBandButton.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
constexpr double kPageControlHeight = 31;
constexpr double kCompactPadHeight = 50;
constexpr double kBigPadHeight = 123;
constexpr double kPadHeight = 100;
}  // namespace

CameraCalculatorView::CameraCalculatorView(bool addCameraButton, bool addInverseFieldButton, bool disableButtons)
    : platform::View(platform::Rect{}),
      addCameraButton_(addCameraButton),
      addInverseFieldButton_(addInverseFieldButton),
      disableButtons_(disableButtons) {}

void CameraCalculatorView::setUp() {
    platform::View::setUp();
    using platform::AutoresizingMask;
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    visualResultMaxWidth_ = DevicePlatform::hasBigScreen() ? 480 : 320;
    if (addCameraButton_) {
        cameraButton_ = TopConfigButton::create(buttonFrame());
        cameraButton_->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
        cameraButton_->setButtonEnabled(!disableButtons_);
        addSubview(cameraButton_);
    }
    if (addInverseFieldButton_) {
        freeFieldButton_ = TopConfigButton::create(buttonFrame());
        freeFieldButton_->setTitleText(platform::localizedString("calculate", "Calculators"));
        freeFieldButton_->setButtonEnabled(!disableButtons_);
        addSubview(freeFieldButton_);
    }
    if (!disableButtons_) {
        inputValuesPad_ = KTCalculatorInputPad::create({0, 0, 320, kPadHeight});
        inputValuesPad_->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
        addCalculatorButtons();
        addSubview(inputValuesPad_);
    }
    pageControlBg_ = platform::View::create({0, 0, 320, kPageControlHeight});
    pageControlBg_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    pageControl_ = KTPageControl::create({0, 0, 320, kPageControlHeight}, 1);
    pageControl_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    pageControl_->setNumberOfPages(numberOfPagesForPageControl());
    pageControl_->setCurrentPage(0);
    pageControlBg_->addSubview(pageControl_);
    addSubview(pageControlBg_);
    scrollView_ = platform::ScrollView::create({0, 0, 320, 300});
    scrollView_->setBackgroundColor(DevicePlatform::hasBigScreen() ? uiColor(ColorConstants::menuBackgroundColor())
                                                                   : uiColor(ColorConstants::panelColor()));
    scrollView_->setBounces(true);
    scrollView_->setShowsHorizontalScrollIndicator(false);
    scrollView_->setShowsVerticalScrollIndicator(false);
    scrollView_->setScrollsToTop(false);
    addSubview(scrollView_);
    scrollPages_ = addScrollPages();
    if (!disableButtons_) {
        tabBar_ = addTabBar();
        if (tabBar_) addSubview(tabBar_);
    }
}

std::shared_ptr<SVTabBar> CameraCalculatorView::makeTabBar(std::vector<std::shared_ptr<SVTabBarItem>> items) {
    const double h = SVTabBar::defaultHeight();
    auto bar = SVTabBar::create({0, bounds().height() - h, bounds().width(), h});
    bar->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleTopMargin);
    bar->setItems(std::move(items));
    return bar;
}

std::shared_ptr<CameraCalculatorScrollPage> CameraCalculatorView::addPageWithContent(
    const std::shared_ptr<platform::View>& content) {
    auto page = CameraCalculatorScrollPage::create({0, 0, 300, 300});
    content->setFrame(page->bounds());
    content->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    page->addSubview(content);
    scrollView_->addSubview(page);
    return page;
}

std::shared_ptr<platform::TableView> CameraCalculatorView::makeResultsTable() {
    auto table = platform::TableView::create();
    table->setBackgroundColor(platform::Color::clearColor());
    table->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    return table;
}

double CameraCalculatorView::resultsTableHeight(const std::shared_ptr<platform::TableView>& table) {
    return table ? kResultRowHeight * table->numberOfRowsInSection(0) : 0;
}

KTCalculatorInputPadButton* CameraCalculatorView::addButtonForKey(std::int64_t key, bool autoTint) {
    if (!inputValuesPad_) return nullptr;
    return inputValuesPad_->addButton(platform::Image::named(imageNameForKey(key)), nameForKey(key), "", key, autoTint);
}

bool CameraCalculatorView::displayAllPagesAtOnce() const {
    return DevicePlatform::hasBigScreen() || !DevicePlatform::isPortrait() ||
           (disableButtons_ && bounds().height() > 400);
}

platform::Rect CameraCalculatorView::buttonFrame() const {
    return {0, 0, bounds().width(), TopConfigButton::defaultHeight()};
}

double CameraCalculatorView::getValuesPadMaxY() const {
    return inputValuesPad_ ? inputValuesPad_->frame().maxY() : 0;
}

void CameraCalculatorView::changePageNoAnimation(std::int64_t page) {
    const platform::Rect b = scrollView_->bounds();
    scrollView_->scrollRectToVisible({page * b.width(), 0, b.width(), b.height()}, false);
}

void CameraCalculatorView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double W = bounds().width(), H = bounds().height();
    const bool big = DevicePlatform::hasBigScreen();
    const bool portrait = DevicePlatform::isPortrait();
    const bool allAtOnce = displayAllPagesAtOnce();
    scrollView_->setPagingEnabled(!allAtOnce);

    double topBottom = 0;
    if (cameraButton_) {
        placeTopBandButton(*cameraButton_, cameraBackdrop_, buttonFrame());
        topBottom = cameraButton_->frame().maxY();
    }
    if (freeFieldButton_) {
        const platform::Rect bf = buttonFrame();
        if (big || !portrait) {
            double cameraWidth = std::trunc(W) / 2 - 1;
            if (cameraButton_) placeTopBandButton(*cameraButton_, cameraBackdrop_, {0, 0, cameraWidth, bf.height()});
            else cameraWidth = 0;
            placeTopBandButton(*freeFieldButton_, freeFieldBackdrop_, {cameraWidth, 0, W - cameraWidth, bf.height()});
            freeFieldButton_->setDrawLeftLine(cameraButton_ != nullptr);
        } else {
            placeTopBandButton(*freeFieldButton_, freeFieldBackdrop_, {0, cameraButton_ ? bf.maxY() : 0, W, bf.height()});
            freeFieldButton_->setDrawLeftLine(false);
        }
        topBottom = freeFieldButton_->frame().maxY();
    }
    if (inputValuesPad_) {
        const bool compact = !big && !portrait;
        inputValuesPad_->setShowCompactView(compact);
        inputValuesPad_->setFrame({0, topBottom, W, compact ? kCompactPadHeight : (big ? kBigPadHeight : kPadHeight)});
    }

    const double barHeight = SVTabBar::defaultHeight() - (disableButtons_ ? SVTabBar::kItemHeight : 0);
    // The bar keeps to the bottom edge whatever size the view was made at.
    if (tabBar_) tabBar_->setFrame({0, H - barHeight, W, barHeight});
    const std::int64_t pages = numberOfPagesForPageControl();
    const bool stripShown = !big && !allAtOnce;
    pageControlBg_->setHidden(!stripShown);
    pageControlBg_->setFrame({0, H - barHeight - kPageControlHeight, W, kPageControlHeight});
    pageControl_->setNeedsDisplay();

    // Without a pad the pages start under the top buttons, which stay visible and tappable.
    const double top = inputValuesPad_ ? getValuesPadMaxY() : topBottom;
    const double bottom = (allAtOnce || pages <= 1) ? H - barHeight : H - barHeight - kPageControlHeight;
    scrollView_->setFrame({0, top, W, std::max(0.0, bottom - top)});
    scrollView_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    const double count = static_cast<double>(std::max<std::int64_t>(pages, 1));
    scrollView_->setContentSize({allAtOnce ? W : count * W, scrollView_->bounds().height()});

    const double m = DevicePlatform::supportsLandscape() ? 20 : (DevicePlatform::hasBigAspectRatio() ? 20 : 0);
    if (disableButtons_ && allAtOnce) {
        fitAllResultsInRowsWithMargin(10);
    } else if (big) {
        if (portrait) fitAllResultsInRowsWithMargin(m);
        else fitAllResultsInColumnsWithMargin(m);
    } else if (portrait) {
        layoutResultsInPagesWithMargin(m);
        changePageNoAnimation(pageControl_->currentPage());
    } else {
        fitAllResultsInRowsWithMargin(m);
    }
}

void CameraCalculatorView::configurePage(CameraCalculatorScrollPage& page) const { page.configureBackground(); }

void CameraCalculatorView::fitAllResultsInRowsWithMargin(double x) {
    if (scrollPages_.empty()) return;
    const bool big = DevicePlatform::hasBigScreen();
    const double Ws = scrollView_->bounds().width(), Hs = scrollView_->bounds().height();
    const std::size_t n = scrollPages_.size();
    double c = n == 1 ? Hs - 2 * x : (big ? Hs / 2 - 1.5 * x : Hs - x);
    const double w = Ws - 2 * x;

    auto& first = *scrollPages_.front();
    configurePage(first);
    auto content = first.content();
    double a = c;
    if (auto* table = dynamic_cast<platform::TableView*>(content.get())) {
        a = big ? c : tableHeight() + x;
        first.setFrame({x, (big || disableButtons_) ? x : 0, w, a});
        if (big) table->setFrame({10, 40, w - 20, a - 80});
        else table->setFrame(first.bounds());
    } else {
        first.setFrame({x, x, w, c});
        if (content) content->setFrame(first.bounds());
    }

    double rowTop = first.frame().maxY() + (big ? x : x / 2);
    if (disableButtons_) {
        c = bounds().height() - first.frame().height() - safeAreaInsets().bottom - 4 * x;
        rowTop += x / 2;
    }
    if (n >= 2) {
        const double l = (Ws - static_cast<double>(n) * x) / static_cast<double>(n - 1);
        double left = x;
        for (std::size_t i = 1; i < n; ++i) {
            auto& page = *scrollPages_[i];
            page.setFrame({left, rowTop, l, c});
            configurePage(page);
            if (auto pc = page.content()) {
                if (auto* visual = dynamic_cast<CalculatorVisualView*>(pc.get())) {
                    visual->setVerticalAlignment(CalculatorVisualView::kAlignCentre);
                    const double vw = std::min(l, visualResultMaxWidth_);
                    visual->setFrame({(l - vw) / 2, 0, vw, c});
                } else {
                    pc->setFrame(page.bounds());
                }
            }
            left += l + x;
        }
    }
    if (!big && n >= 2) scrollView_->setContentSize({Ws, a + x + c});
    else scrollView_->setContentSize({Ws, Hs});
}

void CameraCalculatorView::fitAllResultsInColumnsWithMargin(double x) {
    if (scrollPages_.empty()) return;
    const double Ws = scrollView_->bounds().width(), Hs = scrollView_->bounds().height();
    const std::size_t n = scrollPages_.size();
    const double b = (Ws - static_cast<double>(n + 1) * x) / static_cast<double>(n);
    const double h = Hs - 2 * x;
    double left = x;
    for (auto& pagePtr : scrollPages_) {
        auto& page = *pagePtr;
        page.setFrame({left, x, b, h});
        configurePage(page);
        if (auto pc = page.content()) {
            if (auto* visual = dynamic_cast<CalculatorVisualView*>(pc.get())) {
                const double top = n >= 2 ? 60 : 0;
                visual->setVerticalAlignment(n >= 2 ? CalculatorVisualView::kAlignTop : CalculatorVisualView::kAlignCentre);
                visual->setFrame({0, top, b, h - top});
            } else if (dynamic_cast<platform::TableView*>(pc.get())) {
                pc->setFrame({10, 50, b - 20, h - 100});
            } else {
                pc->setFrame({0, 50, b, h - 50});
            }
        }
        left += b + x;
    }
    scrollView_->setContentSize({Ws, Hs});
}

void CameraCalculatorView::layoutResultsInPagesWithMargin(double x) {
    const double Ws = scrollView_->bounds().width(), Hs = scrollView_->bounds().height();
    for (std::size_t i = 0; i < scrollPages_.size(); ++i) {
        auto& page = *scrollPages_[i];
        page.setFrame({x + static_cast<double>(i) * Ws, x, Ws - 2 * x, Hs - 2 * x});
        page.setBackgroundColor(uiColor(ColorConstants::panelColor()));
        configurePage(page);
        if (auto pc = page.content()) pc->setFrame(page.bounds());
    }
    scrollView_->setContentSize({static_cast<double>(std::max<std::size_t>(scrollPages_.size(), 1)) * Ws, Hs});
}

}  // namespace skyvela
