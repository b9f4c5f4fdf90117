#include "meteors/screen/MeteorShowerTableCell.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "ui/UIColor.h"
#include "ui/UIInfiniteScrollView.h"

namespace skyvela {

std::shared_ptr<MeteorShowerTableCell> MeteorShowerTableCell::create(int style, const std::string& reuseIdentifier) {
    return platform::makeShared<MeteorShowerTableCell>(style == 0, reuseIdentifier);
}

MeteorShowerTableCell::MeteorShowerTableCell(bool activityMode, const std::string& reuseIdentifier)
    : SVTableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier), activityMode_(activityMode) {}

void MeteorShowerTableCell::setUp() {
    SVTableViewCell::setUp();
    imageView_ = platform::ImageView::create();
    imageView_->setContentMode(platform::ContentMode::Center);
    energyView_ = EnergyBarView::create({0, 0, 11, 38});
    const auto makeLabel = [](const platform::Color& color) {
        auto label = platform::Label::create();
        label->setFont(platform::Font::systemFont(14));
        label->setTextColor(color);
        label->setMinimumScaleFactor(0.8);
        label->setAdjustsFontSizeToFitWidth(true);
        label->setBackgroundColor(platform::Color::clearColor());
        label->setTextAlignment(platform::TextAlignment::Left);
        return label;
    };
    nameLabel_ = makeLabel(platform::Color::whiteColor());
    peakLabel_ = makeLabel(uiColor(ColorConstants::skyvelaYellow()));
    moonPhaseLabel_ = makeLabel(uiColor(ColorConstants::skyvelaYellow()));
    for (const auto& v : std::initializer_list<std::shared_ptr<platform::View>>{imageView_, energyView_, nameLabel_,
                                                                                 peakLabel_, moonPhaseLabel_}) {
        contentView()->addSubview(v);
    }
    if (activityMode_) {
        if (auto image = platform::Image::named("meteorUpcoming")) {
            defaultImageWidth_ = image->size().width;
            defaultImageHeight_ = image->size().height;
        }
    } else {
        setShowDisclosureIndicator(true);
    }
}

platform::AttributedString MeteorShowerTableCell::formatMeteorShowerNameWithActivityPeriod(
    const MeteorShower& shower, const MeteorShowerActivityPeriod& period, const platform::Font& font,
    const platform::DateFormatter& dateFormatter) {
    platform::TextAttributes bold;
    bold.font = platform::Font::systemFont(font.pointSize(), platform::Font::Weight::Semibold);
    bold.foregroundColor = platform::Color::whiteColor();
    platform::TextAttributes regular;
    regular.font = platform::Font::systemFont(font.pointSize());
    regular.foregroundColor = platform::Color::whiteColor();
    platform::AttributedString text(shower.translatedName(), bold);
    text.append(" (" + period.toString(dateFormatter) + ")", regular);
    return text;
}

void MeteorShowerTableCell::updateWithMeteorShower(const MeteorShowerPtr& shower, MeteorShowerManager& manager,
                                                   const platform::DateFormatter& dateFormatter,
                                                   const platform::DateFormatter& dateTimeFormatter,
                                                   platform::NumberFormatter& numberFormatter,
                                                   std::shared_ptr<platform::Image> showerImage) {
    if (!shower) {
        nameLabel_->setText("");
        peakLabel_->setText("");
        moonPhaseLabel_->setText("");
        return;
    }
    const platform::Date date = manager.currentDate();
    auto period = shower->currentActivityPeriodAtDate(date);
    if (!period) period = shower->closestActivityPeriodToDate(date);
    if (!period) return;
    nameLabel_->setAttributedText(formatMeteorShowerNameWithActivityPeriod(*shower, *period, nameLabel_->font(), dateFormatter));
    peakLabel_->setText(MeteorShower::formatActivityPeriodPeak(*period, numberFormatter, dateTimeFormatter));
    peakMjd_ = period->realPeakMjd;
    moonPhaseLabel_->setHidden(period->realPeakMjd == -4.0);
    if (period->realPeakDate) {
        const std::string format = platform::localizedString("meteor_shower_moon", "Ephemeris");
        moonPhaseLabel_->setText(platform::StringFormatter::format(
                                     format, {numberFormatter.stringFromNumber(period->moonPhaseAtPeak * 100.0)})
                                     .value_or(format));
    } else {
        moonPhaseLabel_->setText("--");
    }
    if (activityMode_) {
        imageView_->setImage(showerImage);
        imageView_->setTintColor(manager.isPeakDay(*shower) ? uiColor(ColorConstants::skyvelaYellow())
                                                            : platform::Color(123 / 255.0, 123 / 255.0, 123 / 255.0));
    } else {
        imageView_->setImage(platform::Image::named(shower->constellation));
    }
    energyView_->setPowerLevel(static_cast<float>(period->powerEnergy));
    setNeedsLayout();
    layoutIfNeeded();
}

void MeteorShowerTableCell::updateImageViewContentMode() {
    if (activityMode_) return;
    const auto image = imageView_->image();
    const platform::Rect f = imageView_->frame();
    const bool larger = image && (image->size().width > f.width() || image->size().height > f.height());
    imageView_->setContentMode(larger ? platform::ContentMode::ScaleAspectFit : platform::ContentMode::Center);
}

void MeteorShowerTableCell::layoutSubviews() {
    SVTableViewCell::layoutSubviews();
    const double h = bounds().height();
    // Clear of the notch in landscape.
    const platform::EdgeInsets in = UIInfiniteScrollView::sideInsetsForPageContent(*this);
    const double left = in.left + 17;
    if (activityMode_) {
        imageView_->setFrame({left + (12 - defaultImageWidth_) / 2, (h - defaultImageHeight_) / 2, defaultImageWidth_,
                              defaultImageHeight_});
    } else {
        imageView_->setFrame({left, (h - 44) / 2, 44, 44});
        updateImageViewContentMode();
    }
    const platform::Size energy = energyView_->frame().size;
    energyView_->setFrame({imageView_->frame().maxX() + 12, (h - energy.height) / 2, energy.width, energy.height});
    const double x = energyView_->frame().maxX() + 12;
    const double width = std::max(0.0, contentView()->bounds().width() - x - 12 - (accessoryView() ? 0 : in.right));
    const int lines = moonPhaseLabel_->isHidden() ? 2 : 3;
    const double y = (h - 16.0 * lines - 2.0 * (lines - 1)) / 2;
    nameLabel_->setFrame({x, y, width, 16});
    peakLabel_->setFrame({x, y + 18, width, 16});
    moonPhaseLabel_->setFrame({x, y + 36, width, 16});
}

}  // namespace skyvela
