#pragma once
// What a map tool's value bar reports: taps on its value buttons and on its results button.
namespace skyvela {

class MapCalculatorButton;
class MapCalculatorResultsButton;

class MapCalculatorBarDelegate {
public:
    virtual ~MapCalculatorBarDelegate() = default;
    virtual void didTapBarButton(MapCalculatorButton& button) = 0;
    virtual void didTapResultsButton(MapCalculatorResultsButton& button) = 0;
};

}  // namespace skyvela
