#include "ui/KTRoundedTextField.h"

#include "core/geo/ColorConstants.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/KTTextFieldWithUnits.h"
#include "ui/UIColor.h"

namespace skyvela {

std::shared_ptr<KTRoundedTextField> KTRoundedTextField::create(platform::Rect frame, platform::Rect innerFrame) {
    return platform::makeShared<KTRoundedTextField>(frame, innerFrame);
}

void KTRoundedTextField::setUp() {
    platform::View::setUp();
    setOpaque(false);
    textField_ = KTTextField::create(innerFrame_);
    textField_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    addSubview(textField_);
}

void KTRoundedTextField::setFrame(const platform::Rect& frame) {
    platform::View::setFrame(frame);
    setNeedsDisplay();
}

void KTRoundedTextField::draw(platform::GraphicsContext& ctx, const platform::Rect&) {
    KTTextFieldWithUnits::addRoundedOutline(ctx, bounds());
    ctx.setLineWidth(1);
    ctx.setStrokeColor(uiColor(ColorConstants::menuTextButtonColor()));
    ctx.strokePath();
}

}  // namespace skyvela
