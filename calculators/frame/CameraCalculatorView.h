#pragma once
// The view of every camera calculator screen, top to bottom: the camera button (and the
// free-variable button of the inverse calculators), the pad of input buttons, the result pages
// in a scroll view with their page dots, and the bottom bar. It lays the pages out by the
// screen's shape: one page at a time with dots on a phone held upright, all pages at once in rows
// (first page above, the others side by side below) or in columns otherwise. The calculator
// supplies its buttons, pages and bar through the hooks.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "calculators/frame/CameraCalculatorScrollPage.h"
#include "photo/CameraValuesFormatter.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "ui/KTCalculatorInputPad.h"
#include "ui/KTPageControl.h"
#include "ui/SVTabBar.h"
#include "ui/TopConfigButton.h"

namespace skyvela {

class CameraCalculatorView : public platform::View {
public:
    static std::shared_ptr<CameraCalculatorView> create(bool addCameraButton, bool addInverseFieldButton,
                                                        bool disableButtons = false) {
        return platform::makeShared<CameraCalculatorView>(addCameraButton, addInverseFieldButton, disableButtons);
    }

    // --- Hooks of the calculators ------------------------------------------------------------
    // Adds the pad's buttons (tag = the calculator's key); called once while the view is made.
    virtual void addCalculatorButtons() {}
    virtual std::int64_t numberOfPagesForPageControl() { return 0; }
    // Makes the result pages, each already added to scrollView(), in page order.
    virtual std::vector<std::shared_ptr<CameraCalculatorScrollPage>> addScrollPages() { return {}; }
    // The bottom bar (the frame adds it); none gives no bar.
    virtual std::shared_ptr<SVTabBar> addTabBar() { return nullptr; }
    // The height the results table on the first page needs (rows on a phone).
    virtual double tableHeight() { return 0; }
    // The height of a row of a results table.
    static constexpr double kResultRowHeight = 31;
    virtual std::string nameForKey(std::int64_t key) { return {}; }
    virtual std::string imageNameForKey(std::int64_t key) { return {}; }

    // --- The frame -----------------------------------------------------------------------------
    // Big screens, landscape, and read-only calculators more than 400 points high.
    bool displayAllPagesAtOnce() const;
    platform::Rect buttonFrame() const;
    double getValuesPadMaxY() const;
    void changePageNoAnimation(std::int64_t page);

    // Page layouts (a calculator view may override them); x is the margin.
    virtual void fitAllResultsInRowsWithMargin(double x);
    virtual void fitAllResultsInColumnsWithMargin(double x);
    virtual void layoutResultsInPagesWithMargin(double x);

    TopConfigButton* cameraButton() const { return cameraButton_.get(); }
    TopConfigButton* freeFieldButton() const { return freeFieldButton_.get(); }
    KTCalculatorInputPad* inputValuesPad() const { return inputValuesPad_.get(); }
    KTPageControl* pageControl() const { return pageControl_.get(); }
    platform::View* pageControlBg() const { return pageControlBg_.get(); }
    platform::ScrollView* scrollView() const { return scrollView_.get(); }
    SVTabBar* tabBar() const { return tabBar_.get(); }
    const std::vector<std::shared_ptr<CameraCalculatorScrollPage>>& scrollPages() const { return scrollPages_; }
    bool disableButtons() const { return disableButtons_; }
    CameraValuesFormatter& formatter() { return formatter_; }
    double visualResultMaxWidth() const { return visualResultMaxWidth_; }
    // Adds a pad button for a key with its icon and name (tinted unless said).
    KTCalculatorInputPadButton* addButtonForKey(std::int64_t key, bool autoTint = true);

    void layoutSubviews() override;

protected:
    CameraCalculatorView(bool addCameraButton, bool addInverseFieldButton, bool disableButtons);
    void setUp() override;
    // A bar along the bottom of the view with these items, as every calculator makes it.
    std::shared_ptr<SVTabBar> makeTabBar(std::vector<std::shared_ptr<SVTabBarItem>> items);
    // A page added to the scroll view holding `content`, sized with it.
    std::shared_ptr<CameraCalculatorScrollPage> addPageWithContent(const std::shared_ptr<platform::View>& content);
    // The results table of a first page: clear, without separators, its rows kResultRowHeight high.
    static std::shared_ptr<platform::TableView> makeResultsTable();
    // The height a results table's rows take (none: 0).
    static double resultsTableHeight(const std::shared_ptr<platform::TableView>& table);

private:
    void configurePage(CameraCalculatorScrollPage& page) const;
    bool addCameraButton_;
    bool addInverseFieldButton_;
    bool disableButtons_;
    CameraValuesFormatter formatter_;
    double visualResultMaxWidth_ = 320;
    std::shared_ptr<TopConfigButton> cameraButton_;
    std::shared_ptr<TopConfigButton> freeFieldButton_;
    // The top band's colour out to the window's edges beside the buttons (TopBandButton.h).
    std::shared_ptr<platform::View> cameraBackdrop_;
    std::shared_ptr<platform::View> freeFieldBackdrop_;
    std::shared_ptr<KTCalculatorInputPad> inputValuesPad_;
    std::shared_ptr<platform::View> pageControlBg_;
    std::shared_ptr<KTPageControl> pageControl_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::vector<std::shared_ptr<CameraCalculatorScrollPage>> scrollPages_;
    std::shared_ptr<SVTabBar> tabBar_;
};

}  // namespace skyvela
