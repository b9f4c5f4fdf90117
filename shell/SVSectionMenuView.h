#pragma once
// The main menu's section bar: one white label per section along the bottom of the bar, the
// current one in yellow with a small yellow dot under it. A tap near a label selects its section;
// while a page is dragged, the colours and the dot follow the finger.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "shell/SVSectionMenuViewDelegate.h"

namespace skyvela {

class SVSectionMenuView : public platform::View {
public:
    static std::shared_ptr<SVSectionMenuView> create() { return platform::makeShared<SVSectionMenuView>(); }
    static constexpr double kTapMargin = 10;

    void addItems(const std::vector<std::string>& titles);
    const std::vector<std::string>& sectionNames() const { return sectionNames_; }
    const std::vector<std::shared_ptr<platform::Label>>& sectionLabels() const { return sectionLabels_; }
    platform::View* selectedMenuCircle() const { return selectedMenuCircle_.get(); }

    long selectedSectionIndex() const { return selectedSectionIndex_; }
    // Selects without animation and without telling the delegate.
    void setSelectedSectionIndex(long index) { setSelectedSectionIndex(index, false, false); }
    // An index past the last label, or the current one, is ignored.
    void setSelectedSectionIndex(long index, bool animated, bool notifyChange);
    // The colours and the dot part way (percentage 0…1) from section `from` to section `to`.
    void changeSelectedMenuId(long to, long from, float percentage);
    void centerCircleAtX(double x);
    // The first label whose frame, widened by 10 points on each side, holds x; -1 when none.
    long sectionMenuIndexForX(double x) const;
    // Spreads the labels over `rect` with equal gaps before, between and after them.
    static void spaceLabels(const std::vector<platform::Label*>& labels, const platform::Rect& rect);

    std::shared_ptr<SVSectionMenuViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVSectionMenuViewDelegate> d) { delegate_ = std::move(d); }

    void layoutSubviews() override;

protected:
    SVSectionMenuView() : View(platform::Rect{}) {}
    void setUp() override;

private:
    std::shared_ptr<platform::Label> createLabelWithText(const std::string& text) const;
    void didTapOnMenu(platform::GestureRecognizer& recognizer);

    std::vector<std::string> sectionNames_;
    std::vector<std::shared_ptr<platform::Label>> sectionLabels_;
    long selectedSectionIndex_ = -1;
    std::shared_ptr<platform::View> selectedMenuCircle_;
    std::shared_ptr<platform::TapGestureRecognizer> tap_;
    std::weak_ptr<SVSectionMenuViewDelegate> delegate_;
};

}  // namespace skyvela
