#pragma once
// The value bar a map tool shows at the top of the planner's map: a rounded translucent strip cut
// into equal value buttons, optionally followed by a round results button. A disabled bar hides
// its buttons and shows a centred explanation instead. The host gives the bar its frame; the tool
// builds the buttons and sets their texts. Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "planner/calculators/MapCalculatorBarDelegate.h"
#include "planner/calculators/MapCalculatorButton.h"
#include "planner/calculators/MapCalculatorResultsButton.h"
#include "platform/graphics/Path.h"
#include "platform/ui/Control.h"
#include "platform/ui/TextView.h"

namespace skyvela {

class MapCalculatorBar : public platform::Control {
public:
    static constexpr double kResultsButtonSpace = 35;
    static constexpr double kMaxDisableTextWidth = 300;

    // The tools make their bar 10 x 10 at the origin; the host sets the real frame later.
    static std::shared_ptr<MapCalculatorBar> initWithButtons(std::vector<std::shared_ptr<MapCalculatorButton>> buttons,
                                                             platform::Rect frame = {0, 0, 10, 10});
    static std::shared_ptr<MapCalculatorBar> create(platform::Rect frame = {0, 0, 10, 10});

    double cornerRadius() const { return cornerRadius_; }
    platform::View* calculatorBarContainer() const { return container_.get(); }
    const std::string& disableText() const { return disableText_; }
    void setDisableText(std::string text) { disableText_ = std::move(text); }
    bool isBarEnabled() const { return isBarEnabled_; }
    void setIsBarEnabled(bool enabled);
    platform::TextView* disableTextView() const { return disableTextView_.get(); }
    const std::vector<std::shared_ptr<MapCalculatorButton>>& buttons() const { return buttons_; }
    // Only replaces the list; it neither wires nor adds the buttons.
    void setButtons(std::vector<std::shared_ptr<MapCalculatorButton>> buttons) { buttons_ = std::move(buttons); }
    bool inDroneMode() const { return inDroneMode_; }
    void setInDroneMode(bool drone);
    MapCalculatorResultsButton* resultsButton() const { return resultsButton_.get(); }
    bool showResultsButton() const { return showResultsButton_; }
    void setShowResultsButton(bool show);
    const std::optional<platform::Path>& roundedRectangle() const { return roundedRectangle_; }
    std::shared_ptr<MapCalculatorBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<MapCalculatorBarDelegate> d) { delegate_ = std::move(d); }

    // Appends a button after creation: wired to the bar, added to it, laid out again.
    void addButton(const std::shared_ptr<MapCalculatorButton>& button);
    // The first button with that identifier, or none.
    std::shared_ptr<MapCalculatorButton> buttonWithId(long id) const;
    void didTapOnButton(platform::Control& sender);
    void didTapOnResultsButton(platform::Control& sender);

    void setFrame(const platform::Rect& frame) override;
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

protected:
    explicit MapCalculatorBar(platform::Rect frame) : Control(frame) {}
    void setUp() override;
    void setUpBar(std::vector<std::shared_ptr<MapCalculatorButton>> buttons);
    void updateRoundedRectangle();
    void enableBar();
    void disableBar();
    double containerWidth() const;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void wireButton(const std::shared_ptr<MapCalculatorButton>& button);

    double cornerRadius_ = 5;
    std::shared_ptr<platform::View> container_;
    std::string disableText_;
    bool isBarEnabled_ = true;
    std::shared_ptr<platform::TextView> disableTextView_;
    std::vector<std::shared_ptr<MapCalculatorButton>> buttons_;
    bool inDroneMode_ = false;
    std::shared_ptr<MapCalculatorResultsButton> resultsButton_;
    bool showResultsButton_ = false;
    std::optional<platform::Path> roundedRectangle_;
    std::weak_ptr<MapCalculatorBarDelegate> delegate_;
};

}  // namespace skyvela
