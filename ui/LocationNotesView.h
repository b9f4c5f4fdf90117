#pragma once
// The notes tab of a location sheet: a free text, read-only with tappable links and mail
// addresses until a tap makes it editable, with a grey italic placeholder while it is empty.
#include <memory>
#include <string>

#include "platform/ui/TextView.h"

namespace skyvela {

class LocationNotesViewInternal : public platform::TextView {
public:
    static constexpr double kPlaceholderInset = 10;
    static std::shared_ptr<LocationNotesViewInternal> create(platform::Rect frame) {
        return platform::makeShared<LocationNotesViewInternal>(frame);
    }

    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string p) { placeholder_ = std::move(p); updateShouldDrawPlaceholder(); }
    platform::Color placeholderColor() const { return placeholderColor_; }
    bool shouldDrawPlaceholder() const { return shouldDrawPlaceholder_; }
    // Where the placeholder is drawn, in the view's coordinates.
    platform::Rect placeholderRect() const;

    void setEditableNotes(bool editable);
    void setNotesText(const std::string& text);
    void updateShouldDrawPlaceholder();
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

protected:
    explicit LocationNotesViewInternal(platform::Rect frame) : platform::TextView(frame) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::string placeholder_;
    platform::Color placeholderColor_;
    bool shouldDrawPlaceholder_ = false;
};

class LocationNotesView : public platform::View {
public:
    static std::shared_ptr<LocationNotesView> create(platform::Rect frame) { return platform::makeShared<LocationNotesView>(frame); }

    LocationNotesViewInternal* locationNotesViewInternal() const { return inner_.get(); }
    void setDelegate(std::weak_ptr<platform::TextViewDelegate> d) { inner_->setTextViewDelegate(std::move(d)); }
    bool isEditable() const { return inner_->isEditable(); }
    void setEditable(bool e) { inner_->setEditableNotes(e); }
    const std::string& text() const { return inner_->text(); }
    void setText(const std::string& t) { inner_->setNotesText(t); }
    void scrollToEnd();
    void layoutSubviews() override;

protected:
    explicit LocationNotesView(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<LocationNotesViewInternal> inner_;
};

}  // namespace skyvela
