#pragma once
// A horizontally scrolling row of the major showers, each with its next peak at the place; the
// shower that peaks today is written in yellow; a tap moves the screen to that peak.
#include <memory>
#include <vector>

#include "meteors/screen/MeteorShowerButton.h"
#include "platform/ui/ScrollView.h"

namespace skyvela {

class MeteorShowersUpcomingMajorShowersViewDelegate {
public:
    virtual ~MeteorShowersUpcomingMajorShowersViewDelegate() = default;
    virtual void didChangeToMjd(double mjd) = 0;
};

class MeteorShowersUpcomingMajorShowersView : public platform::View {
public:
    static std::shared_ptr<MeteorShowersUpcomingMajorShowersView> create(platform::Rect frame = {}) {
        return platform::makeShared<MeteorShowersUpcomingMajorShowersView>(frame);
    }
    void addButtons(const std::vector<MeteorShowerPtr>& showers);
    // Creates the buttons on the first update; showers beyond the buttons get new buttons.
    void updateMeteors(const std::vector<MeteorShowerPtr>& showers, platform::Date currentDate,
                       const platform::DateFormatter& dateFormatter, const MeteorShowerPtr& activeShowerPeak);
    void didTapOnButton(MeteorShowerButton& sender);
    const std::vector<std::shared_ptr<MeteorShowerButton>>& buttons() const { return buttons_; }
    void setDelegate(std::weak_ptr<MeteorShowersUpcomingMajorShowersViewDelegate> d) { delegate_ = std::move(d); }
    platform::ScrollView* scrollView() const { return scrollView_.get(); }
    platform::Size intrinsicContentSize() const override { return {-1, buttonHeight + 2 * margin}; }
    void layoutSubviews() override;

    static constexpr double margin = 20, buttonWidth = 90, buttonHeight = 80;

protected:
    explicit MeteorShowersUpcomingMajorShowersView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    void appendButton();
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::vector<std::shared_ptr<MeteorShowerButton>> buttons_;
    std::weak_ptr<MeteorShowersUpcomingMajorShowersViewDelegate> delegate_;
};

}  // namespace skyvela
