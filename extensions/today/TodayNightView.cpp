#include "extensions/today/TodayNightView.h"

#include <algorithm>

#include "core/astro/EphemerisTexts.h"
#include "extensions/widget/WidgetEphemerisUtils.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/TextLayout.h"

namespace skyvela {
namespace {

using ephemeris::kAlwaysBelow;

platform::Size oneLine(const platform::Label& label) { return platform::measureText(label.text(), label.font()); }

std::shared_ptr<platform::ImageView> icon(const char* name) {
    auto v = platform::ImageView::create(platform::Image::named(name));
    v->setUserInteractionEnabled(false);
    return v;
}

std::shared_ptr<platform::Label> textLabel(const std::string& text) {
    auto l = TodayUtils::textLabel();
    l->setText(text);
    return l;
}

}  // namespace

void TodayNightView::setUp() {
    platform::View::setUp();
    messageLabel_ = TodayUtils::textLabel();
    messageLabel_->setNumberOfLines(0);
    gcIcon_ = icon("todayExtensionGc");
    gcTitle_ = TodayUtils::titleLabel();
    gcTitle_->setText(texts::ephemeris("gc_visibility_long"));
    gcFromLabel_ = textLabel(texts::ephemeris("gc_visibility_from"));
    gcVisibilityStartIcon_ = icon("todayExtensionGcElevation");
    gcVisibilityStartLabel_ = TodayUtils::textLabel();
    gcToLabel_ = textLabel(texts::ephemeris("gc_visibility_to"));
    gcVisibilityEndIcon_ = icon("todayExtensionGcElevation");
    gcVisibilityEndLabel_ = TodayUtils::textLabel();
    addSubview(messageLabel_);
    for (const auto& v : blockViews()) addSubview(v);
    setControlsVisible(false);
    setUserInteractionEnabled(true);
}

std::vector<std::shared_ptr<platform::View>> TodayNightView::blockViews() const {
    return {gcIcon_, gcTitle_, gcFromLabel_, gcVisibilityStartIcon_, gcVisibilityStartLabel_, gcToLabel_,
            gcVisibilityEndIcon_, gcVisibilityEndLabel_};
}

void TodayNightView::setControlsVisible(bool visible) {
    for (const auto& v : blockViews()) v->setHidden(!visible);
}

std::string TodayNightView::stringForMjd(double mjd) const {
    std::string text = widget::EphemerisUtils::mjdToString(mjd, false);
    if (!model_) return text;
    if (mjd >= model_->mjdTomorrowAt0()) text.append(" ").append(texts::ephemeris("event_one_day_plus"));
    else if (mjd < model_->mjdTodayAt0()) text.append(" ").append(texts::ephemeris("event_one_day_minus"));
    // The place's zone is named when this machine's would read the time otherwise.
    return model_->withZoneNote(std::move(text), mjd);
}

void TodayNightView::updateData(std::shared_ptr<TodayViewModel> model) {
    model_ = std::move(model);
    // Exactly one of the four cases sets the message.
    if (!model_) {
        messageLabel_->setText(texts::localized(texts::kCommonTable, "location_denied_error_message_ios"));
    } else if (model_->mjdGcVisibilityStart() != kAlwaysBelow) {
        messageLabel_->setText("");
        gcVisibilityStartLabel_->setText(stringForMjd(model_->mjdGcVisibilityStart()));
        gcVisibilityEndLabel_->setText(stringForMjd(model_->mjdGcVisibilityEnd()));
    } else if (const auto& next = model_->dateNextVisiblity()) {
        platform::DateFormatter formatter;
        formatter.setDateStyle(platform::DateFormatter::Style::Short);
        formatter.setTimeStyle(platform::DateFormatter::Style::None);
        const std::string date = formatter.stringFromDate(*next);
        formatter.setDateFormat("EEEE");
        const std::string weekday = formatter.stringFromDate(*next);
        messageLabel_->setText(texts::format(texts::ephemeris("gc_not_visible_until"), {weekday, date}));
    } else {
        messageLabel_->setText(widget::EphemerisUtils::mjdToString(model_->mjdGcVisibilityStart(), false));
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void TodayNightView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double l = marginInsets_.left;
    const double w = frame().size.width - l - kWidgetRightMargin;
    contentHeight_ = 0;
    if (model_ && messageLabel_->text().empty()) {
        messageLabel_->setHidden(true);
        setControlsVisible(true);
        contentHeight_ = layoutGalacticCenterInfo();
    } else {
        messageLabel_->setHidden(false);
        setControlsVisible(false);
        const double h = std::min(platform::measureText(messageLabel_->text(), messageLabel_->font(), w).height, 10000.0);
        messageLabel_->setFrame({l, 12, w, h});
        contentHeight_ = h + 12 + 20;
    }
}

double TodayNightView::layoutGalacticCenterInfo() {
    const double l = marginInsets_.left;
    const double w = frame().size.width - l - kWidgetRightMargin;
    gcIcon_->setFrame({TodayUtils::iconLeftMargin(), 12, kWidgetIconWidth, kWidgetIconWidth});
    gcTitle_->setFrame({l, 12, w, 20});
    const platform::Size from = oneLine(*gcFromLabel_), to = oneLine(*gcToLabel_);
    const double c = std::max(from.width, to.width), r = from.height;
    const platform::Size image = gcVisibilityStartIcon_->image() ? gcVisibilityStartIcon_->image()->size() : platform::Size{0, 0};
    auto row = [&](platform::Label& label, platform::ImageView& rowIcon, platform::Label& time, double y, double angle) {
        label.setFrame({l, y, c, r});
        rowIcon.setTransform(platform::AffineTransform::identity());
        rowIcon.setFrame({label.frame().maxX() + 16, y + (r - image.height) / 2 + 1, image.width, image.height});
        const double x = rowIcon.frame().origin.x + image.width + 16;
        rowIcon.setTransform(platform::AffineTransform::rotation(angle));
        const platform::Size t = oneLine(time);
        time.setFrame({x, y, t.width, t.height});
        return t.height;
    };
    const double start = model_ ? model_->gcVisibilityStartAngle() : 0, end = model_ ? model_->gcVisibilityEndAngle() : 0;
    const double hs = row(*gcFromLabel_, *gcVisibilityStartIcon_, *gcVisibilityStartLabel_, gcTitle_->frame().maxY() + 12, start);
    const double he = row(*gcToLabel_, *gcVisibilityEndIcon_, *gcVisibilityEndLabel_, gcFromLabel_->frame().maxY() + 12, end);
    return 20 + 12 + (hs + 12) + (he + 12 + 20);
}

void TodayNightView::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    platform::View::touchesBegan(touches, event);
    setBackgroundColor(platform::Color(0, 0, 0, 0.1));
    setNeedsDisplay();
}

void TodayNightView::touchesCancelled(const platform::TouchSet&, const platform::Event&) {
    setBackgroundColor(platform::Color::clearColor());
    setNeedsDisplay();
}

void TodayNightView::touchesEnded(const platform::TouchSet&, const platform::Event&) {
    if (auto d = delegate_.lock()) d->todayViewDidTapOnView(*this, kTodayTapNight, 0);
    setBackgroundColor(platform::Color::clearColor());
    setNeedsDisplay();
}

}  // namespace skyvela
