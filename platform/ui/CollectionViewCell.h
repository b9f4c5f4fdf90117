#pragma once
// An item of a collection view: a content view for the item's own subviews, background views
// for the normal and selected looks, and the highlighted and selected states. Reused like
// table cells.
#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {

// A header or footer (any supplementary view) of a collection view, reused by identifier.
class CollectionReusableView : public View {
public:
    static std::shared_ptr<CollectionReusableView> create(Rect frame = {}) {
        return makeShared<CollectionReusableView>(frame);
    }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    void setReuseIdentifierInternal(std::string id) { reuseIdentifier_ = std::move(id); }
    virtual void prepareForReuse() {}

protected:
    explicit CollectionReusableView(Rect frame) : View(frame) {}

private:
    std::string reuseIdentifier_;
};

class CollectionViewCell : public CollectionReusableView {
public:
    static std::shared_ptr<CollectionViewCell> create(Rect frame = {}) { return makeShared<CollectionViewCell>(frame); }

    View* contentView() const { return contentView_.get(); }
    std::shared_ptr<View> backgroundView() const { return background_; }
    void setBackgroundView(std::shared_ptr<View> v);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackground_; }
    void setSelectedBackgroundView(std::shared_ptr<View> v);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool s);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool h);

    void layoutSubviews() override;

protected:
    explicit CollectionViewCell(Rect frame) : CollectionReusableView(frame) {}
    void setUp() override;

private:
    void updateLook();
    std::shared_ptr<View> contentView_, background_, selectedBackground_;
    bool selected_ = false, highlighted_ = false;
};

}  // namespace platform
