#pragma once
// The eye height of the device above the ground, which lifts the eye of every camera overlay:
// one field in metres, or feet and inches in the imperial system, over a picture of a person
// holding the device. Save stores a positive height and leaves; anything else is refused.
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ViewController.h"

namespace platform {
class ImageView;
class Label;
}  // namespace platform

namespace skyvela {

class HeightARViewControllerDelegate;
class KTTextFieldWithUnits;

class HeightARView : public platform::View {
public:
    static std::shared_ptr<HeightARView> create(platform::Rect frame);
    // Fills the fields for a height in metres.
    void setHeight(float metres);
    bool isImperial() const { return imperial_; }
    const std::shared_ptr<KTTextFieldWithUnits>& heightField() const { return heightField_; }
    const std::shared_ptr<KTTextFieldWithUnits>& subheightField() const { return subheightField_; }
    const std::shared_ptr<platform::ImageView>& pictoView() const { return pictoView_; }
    void layoutSubviews() override;

    // Feet and whole inches of a height, the total of inches rounded first.
    static void feetAndInches(float metres, int& feet, int& inches);

protected:
    explicit HeightARView(platform::Rect frame);
    void setUp() override;

private:
    bool imperial_ = false;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::ImageView> pictoView_;
    std::shared_ptr<KTTextFieldWithUnits> heightField_, subheightField_;
};

class HeightARViewController : public platform::ViewController {
public:
    static constexpr const char* kClassName = "HeightARViewController";
    static std::shared_ptr<HeightARViewController> create() { return platform::makeShared<HeightARViewController>(); }
    void setDelegate(std::weak_ptr<HeightARViewControllerDelegate> d) { delegate_ = std::move(d); }

    // The stored eye height; one that is missing, not a number, zero or negative reads as 1.6 m.
    static float storedHeight();
    // A typed height in metres ("1,6" and "1.6" alike), or nothing when it is not a positive number.
    static std::optional<float> parseHeight(const std::string& metres);
    static std::optional<float> parseHeight(const std::string& feet, const std::string& inches);

    HeightARView* heightView() const;
    // Validates and stores; false (an alert shown, the screen stays) for a refused height.
    bool doSave();
    // Asked before a view that needs the height (the screen opens its own flow): closes without
    // storing anything, and the screen that asked is not told, so it shows nothing.
    void doCancel();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    HeightARViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::weak_ptr<HeightARViewControllerDelegate> delegate_;
    bool toldDelegate_ = false;
};

}  // namespace skyvela
