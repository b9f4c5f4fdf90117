#pragma once
// The form in which a latitude and a longitude are typed: decimal degrees (DDD) or degrees,
// minutes and seconds (DMS), with a north/south and an east/west selector whose choices are
// remembered. Reading accepts the locale's decimal separator and ".".
#include <memory>
#include <optional>

#include "platform/sensors/LocationCoordinate2D.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "ui/KTTextFieldWithUnits.h"

namespace skyvela {

inline constexpr const char* kUserDefaultsPlannerLatLonNS = "planner_latlon_ns";  // integer
inline constexpr const char* kUserDefaultsPlannerLatLonEW = "planner_latlon_ew";  // integer

class SVCoordinateInputView;

class SVCoordinateInputViewDelegate {
public:
    virtual ~SVCoordinateInputViewDelegate() = default;
    virtual void svCoordinateInputViewDidChangeCoordinateFormat(SVCoordinateInputView& view) = 0;
};

class SVCoordinateInputView : public platform::View, public platform::TextFieldDelegate {
public:
    enum Format : unsigned long { kFormatDecimal = 0, kFormatDMS = 1 };
    static constexpr double kRowHeight = 42;

    static std::shared_ptr<SVCoordinateInputView> create(platform::Rect frame = {}) {
        return platform::makeShared<SVCoordinateInputView>(frame);
    }

    // Re-reads the fields; the invalid coordinate when either value cannot be read.
    platform::LocationCoordinate2D coordinate();
    void setCoordinate(platform::LocationCoordinate2D coordinate);
    unsigned long selectedCoordFormat() const;
    void setSelectedCoordFormat(unsigned long format);

    // True when the latitude is in error (no number, or beyond ±90); in DMS a field holding text
    // that is no number writes its position (0 degrees, 1 minutes, 2 seconds) into `index`.
    bool isLatitudeValidWithErrorAtIndex(unsigned long* index);
    bool isLongitudeValidWithErrorAtIndex(unsigned long* index);
    std::optional<double> latitudeValueWithErrorAtIndex(unsigned long* index);
    std::optional<double> longitudeValueWithErrorAtIndex(unsigned long* index);
    void setFocusOnLatitudeAtIndex(unsigned long index);
    void setFocusOnLongitudeAtIndex(unsigned long index);
    void setFirstResponder();
    std::shared_ptr<KTTextFieldWithUnits> activeField() const;
    double minHeight() const { return minHeight_; }

    std::shared_ptr<SVCoordinateInputViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVCoordinateInputViewDelegate> d) { delegate_ = std::move(d); }

    const std::shared_ptr<platform::SegmentedControl>& coordTypeSelector() const { return coordTypeSelector_; }
    const std::shared_ptr<platform::SegmentedControl>& northSouthSelector() const { return northSouthSelector_; }
    const std::shared_ptr<platform::SegmentedControl>& eastWestSelector() const { return eastWestSelector_; }
    // The field with a tag (1 decimal latitude, 2–4 latitude DMS, 5 decimal longitude, 6–8
    // longitude DMS).
    std::shared_ptr<KTTextFieldWithUnits> fieldWithTag(long tag) const;

    void layoutSubviews() override;
    bool textFieldShouldReturn(platform::TextField& field) override;

protected:
    explicit SVCoordinateInputView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<KTTextFieldWithUnits> makeField(long tag, const std::string& unit, bool clearButton);
    std::optional<double> valueWith(const KTTextFieldWithUnits& coord, const KTTextFieldWithUnits& deg,
                                    const KTTextFieldWithUnits& min, const KTTextFieldWithUnits& sec,
                                    unsigned long* errorIndex) const;
    void updateCoordinateValue();
    void updateCoordinateTexts();
    void updateInputVisibilty();
    void segmentedControlValueChanged(platform::SegmentedControl& control);
    void findNextResponderWithTag(long tag);
    double layoutRow(double y, const std::shared_ptr<KTTextFieldWithUnits>& dec,
                     const std::shared_ptr<KTTextFieldWithUnits> dms[3],
                     const std::shared_ptr<platform::SegmentedControl>& selector, double x, double W);

    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::SegmentedControl> coordTypeSelector_, northSouthSelector_, eastWestSelector_;
    std::shared_ptr<platform::Label> latitudeLabel_, longitudeLabel_;
    std::shared_ptr<KTTextFieldWithUnits> latitudeTextField_, longitudeTextField_;
    std::shared_ptr<KTTextFieldWithUnits> latDMS_[3], lonDMS_[3];
    unsigned long selectedCoordFormat_ = kFormatDecimal;
    platform::LocationCoordinate2D coordinate_ = platform::kLocationCoordinate2DInvalid;
    std::weak_ptr<SVCoordinateInputViewDelegate> delegate_;
    double minHeight_ = 0;
};

}  // namespace skyvela
