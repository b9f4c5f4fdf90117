#pragma once
// The search bar a list screen puts at its top: a rounded input with a magnifier, and a cancel
// button that slides in while a search is open. Its delegate (the search display controller)
// hears begin/end editing and every text change.
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace skyvela {

class KTTextField;
class SVSearchBar;

class SVSearchBarDelegate {
public:
    virtual ~SVSearchBarDelegate() = default;
    virtual void searchBarTextDidBeginEditing(SVSearchBar& bar) = 0;
    virtual void searchBarTextDidEndEditing(SVSearchBar& bar) = 0;
    virtual void searchBarTextDidChange(SVSearchBar& bar, const std::string& text) = 0;
};

class SVSearchBarInputText : public platform::View, public platform::TextFieldDelegate {
public:
    static std::shared_ptr<SVSearchBarInputText> create(platform::Rect frame, SVSearchBar* parent);
    ~SVSearchBarInputText() override;

    KTTextField* textField() const { return textField_.get(); }
    SVSearchBar* parentBar() const { return parentBar_; }
    platform::ImageView* iconView() const { return icon_.get(); }

    void layoutSubviews() override;
    void draw(platform::GraphicsContext& ctx, const platform::Rect& rect) override;

    void textFieldDidBeginEditing(platform::TextField& f) override;
    void textFieldDidEndEditing(platform::TextField& f) override;

protected:
    SVSearchBarInputText(platform::Rect frame, SVSearchBar* parent) : platform::View(frame), parentBar_(parent) {}
    void setUp() override;

private:
    platform::Rect textFieldFrame() const;
    SVSearchBar* parentBar_;
    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<KTTextField> textField_;
};

class SVSearchBar : public platform::View {
public:
    static std::shared_ptr<SVSearchBar> create(platform::Rect frame = {});

    SVSearchBarInputText* inputText() const { return inputText_.get(); }
    KTTextField* textField() const;
    std::shared_ptr<SVSearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVSearchBarDelegate> d) { delegate_ = std::move(d); }
    platform::Button* cancelButton() const { return cancelButton_.get(); }

    void setPlaceholderText(const std::string& text);
    void textFieldFinished();
    void clearSearchText();
    // Both animate over 0.2 s; the new button is returned so that its owner can wire it.
    platform::Button* showCancelButton();
    void hideCancelButton();
    void layoutSubviews() override;

protected:
    explicit SVSearchBar(platform::Rect frame) : platform::View(frame) {}
    void setUp() override;

private:
    std::shared_ptr<SVSearchBarInputText> inputText_;
    std::weak_ptr<SVSearchBarDelegate> delegate_;
    std::shared_ptr<platform::Button> cancelButton_;
};

}  // namespace skyvela
