#include "platform/ui/TableViewCell.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/TableView.h"

namespace platform {

namespace {

// The standard accessories: a chevron or a check mark drawn in the tint.
class AccessoryGlyph : public View {
public:
    AccessoryGlyph(TableViewCellAccessoryType t) : View({0, 0, t == TableViewCellAccessoryType::Checkmark ? 14.0 : 8.0, 13}), type_(t) {
        setUserInteractionEnabled(false);
    }
    void draw(GraphicsContext& ctx, const Rect&) override {
        Rect b = bounds();
        ctx.setLineWidth(2);
        ctx.setLineCap(LineCap::Round);
        ctx.setLineJoin(LineJoin::Round);
        Path p;
        if (type_ == TableViewCellAccessoryType::Checkmark) {
            ctx.setStrokeColor(tintColor());
            p.moveTo({1, b.height() * 0.55});
            p.lineTo({b.width() * 0.38, b.height() - 1});
            p.lineTo({b.width() - 1, 1});
        } else {
            ctx.setStrokeColor(Color::white(0.78));
            p.moveTo({1.5, 1});
            p.lineTo({b.width() - 1.5, b.height() / 2});
            p.lineTo({1.5, b.height() - 1});
        }
        p.lineWidth = 2;
        ctx.stroke(p);
    }

private:
    TableViewCellAccessoryType type_;
};

}  // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View({0, 0, 320, 44}), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {}

void TableViewCell::setUp() {
    View::setUp();
    setBackgroundColor(Color::systemBackgroundColor());
    // The content view follows the cell's size at once, so that views placed in it right after
    // the cell was given its width keep their places (and right-hand ones their margins) when the
    // cell is laid out.
    contentView_ = View::create(bounds());
    contentView_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
    addSubview(contentView_);
}

Label* TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = Label::create();
        textLabel_->setFont(Font::systemFont(17));
        contentView_->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_.get();
}

Label* TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::Default) return nullptr;
    if (!detailLabel_) {
        detailLabel_ = Label::create();
        if (style_ == TableViewCellStyle::Value1) {
            detailLabel_->setTextColor(Color::secondaryLabelColor());
            detailLabel_->setTextAlignment(TextAlignment::Right);
        } else if (style_ == TableViewCellStyle::Value2) {
            detailLabel_->setFont(Font::systemFont(15));
        } else {
            detailLabel_->setFont(Font::systemFont(12));
        }
        contentView_->addSubview(detailLabel_);
        setNeedsLayout();
    }
    return detailLabel_.get();
}

ImageView* TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = ImageView::create();
        imageView_->setContentMode(ContentMode::Center);
        contentView_->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_.get();
}

TableView* TableViewCell::tableView() const {
    for (View* v = superview(); v; v = v->superview())
        if (auto* t = dynamic_cast<TableView*>(v)) return t;
    return nullptr;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType t) {
    accessoryType_ = t;
    if (standardAccessory_) standardAccessory_->removeFromSuperview();
    standardAccessory_.reset();
    if (t == TableViewCellAccessoryType::DisclosureIndicator || t == TableViewCellAccessoryType::Checkmark) {
        standardAccessory_ = std::make_shared<AccessoryGlyph>(t);
        if (!accessoryView_) addSubview(standardAccessory_);
    }
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> v) {
    // A view another cell has taken over since (one control moved between reused cells) stays
    // where it now is.
    if (accessoryView_ && accessoryView_->superview() == this) accessoryView_->removeFromSuperview();
    // The cell the view comes from lets go of it.
    if (v && v->superview() != this)
        if (auto* previous = dynamic_cast<TableViewCell*>(v->superview()); previous && previous->accessoryView_ == v) {
            previous->accessoryView_.reset();
            if (previous->standardAccessory_) previous->addSubview(previous->standardAccessory_);
            previous->setNeedsLayout();
        }
    accessoryView_ = std::move(v);
    if (accessoryView_) {
        if (standardAccessory_) standardAccessory_->removeFromSuperview();
        addSubview(accessoryView_);
    } else if (standardAccessory_) {
        addSubview(standardAccessory_);
    }
    setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> v) {
    if (selectedBackground_) selectedBackground_->removeFromSuperview();
    selectedBackground_ = std::move(v);
    updateSelectionLook();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> v) {
    if (background_) background_->removeFromSuperview();
    background_ = std::move(v);
    if (background_) {
        background_->setFrame(bounds());
        background_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
        insertSubview(background_, 0);
    }
}

void TableViewCell::setSelected(bool s, bool) {
    selected_ = s;
    updateSelectionLook();
}

void TableViewCell::setHighlighted(bool h, bool) {
    highlighted_ = h;
    updateSelectionLook();
}

void TableViewCell::updateSelectionLook() {
    bool on = (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
    if (on) {
        if (!selectedBackground_) {
            selectedBackground_ = View::create();
            selectedBackground_->setBackgroundColor(Color::fillColor());
        }
        if (selectedBackground_->superview() != this) {
            selectedBackground_->setFrame(bounds());
            selectedBackground_->setAutoresizingMask(AutoresizingMask::FlexibleSize);
            insertSubview(selectedBackground_, background_ ? 1 : 0);
        }
    } else if (selectedBackground_) {
        selectedBackground_->removeFromSuperview();
    }
    if (textLabel_) textLabel_->setHighlighted(on);
    if (detailLabel_) detailLabel_->setHighlighted(on);
    setNeedsDisplay();
}

void TableViewCell::layoutSubviews() {
    Rect b = bounds();
    View* accessory = accessoryView_ ? accessoryView_.get() : standardAccessory_.get();
    double contentWidth = b.width();
    // The title, detail and image keep within the safe area on both sides (the notch of a phone
    // turned sideways); an accessory already keeps the right side clear.
    const EdgeInsets safe = safeAreaInsets();
    const double safeRight = safe.right;
    if (accessory) {
        Size s = accessory->frame().size;
        double x = b.width() - 15 - safeRight - s.width;
        accessory->setFrame({x, (b.height() - s.height) / 2, s.width, s.height});
        contentWidth = x - 5;
    }
    contentView_->setFrame({0, 0, contentWidth, b.height()});
    if (selectedBackground_ && selectedBackground_->superview() == this) selectedBackground_->setFrame(b);
    double x = 15 + safe.left;
    double h = b.height();
    if (imageView_ && imageView_->image()) {
        Size s = imageView_->image()->size();
        imageView_->setFrame({x, (h - s.height) / 2, s.width, s.height});
        x += s.width + 15;
    }
    double right = contentWidth - (accessory ? 0 : 15 + safeRight);
    double w = std::max(0.0, right - x);
    auto fit = [](Label* l) { return l ? l->sizeThatFits({0, 0}) : Size{}; };
    switch (style_) {
        case TableViewCellStyle::Value1: {
            Size d = fit(detailLabel_.get());
            double dw = std::min(d.width, w * 0.6);
            if (detailLabel_) detailLabel_->setFrame({right - dw, 0, dw, h});
            if (textLabel_) textLabel_->setFrame({x, 0, std::max(0.0, w - dw - 8), h});
            break;
        }
        case TableViewCellStyle::Value2: {
            double tw = w * 0.3;
            if (textLabel_) {
                textLabel_->setTextAlignment(TextAlignment::Right);
                textLabel_->setFrame({x, 0, tw, h});
            }
            if (detailLabel_) detailLabel_->setFrame({x + tw + 6, 0, w - tw - 6, h});
            break;
        }
        case TableViewCellStyle::Subtitle: {
            Size t = fit(textLabel_.get()), d = fit(detailLabel_.get());
            bool hasDetail = detailLabel_ && !detailLabel_->text().empty();
            double total = t.height + (hasDetail ? d.height + 2 : 0);
            double y = (h - total) / 2;
            if (textLabel_) textLabel_->setFrame({x, y, w, t.height});
            if (detailLabel_) detailLabel_->setFrame({x, y + t.height + 2, w, d.height});
            break;
        }
        default:
            if (textLabel_) textLabel_->setFrame({x, 0, w, h});
            break;
    }
}

void TableViewCell::draw(GraphicsContext& ctx, const Rect&) {
    TableView* t = tableView();
    if (!t || t->separatorStyle() == TableViewCellSeparatorStyle::None) return;
    Rect b = bounds();
    ctx.setFillColor(t->separatorColor());
    double x0 = separatorInset_.left, x1 = b.width() - separatorInset_.right;
    ctx.fillRect({x0, b.height() - 0.5, std::max(0.0, x1 - x0), 0.5});
}

}  // namespace platform
