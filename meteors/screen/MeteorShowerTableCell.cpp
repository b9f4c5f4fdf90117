#include "meteors/screen/MeteorShowerTableCell.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "ui/UIColor.h"
#include "ui/UIInfiniteScrollView.h"

namespace skyvela {
namespace {

constexpr double kSmallestScale = 0.7;

platform::AttributedString nameWithPeriod(const std::string& name, const std::string& period, double size) {
    platform::TextAttributes bold;
    bold.font = platform::Font::systemFont(size, platform::Font::Weight::Semibold);
    bold.foregroundColor = platform::Color::whiteColor();
    platform::TextAttributes regular;
    regular.font = platform::Font::systemFont(size);
    regular.foregroundColor = platform::Color::whiteColor();
    platform::AttributedString text(name, bold);
    text.append(" (" + period + ")", regular);
    return text;
}

}  // namespace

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
    // The name and its period are fitted to the row's width as one text (fitName).
    nameLabel_ = makeLabel(platform::Color::whiteColor());
    nameLabel_->setAdjustsFontSizeToFitWidth(false);
    peakLabel_ = makeLabel(uiColor(ColorConstants::skyvelaYellow()));
    // The longest peak texts (a rate over a hundred an hour) stay whole on a small phone.
    peakLabel_->setMinimumScaleFactor(kSmallestScale);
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
    return nameWithPeriod(shower.translatedName(), period.toString(dateFormatter), font.pointSize());
}

void MeteorShowerTableCell::fitName() {
    if (name_.empty()) return;
    // The largest size, down to 70 %, at which the name with its period fits on its line (the
    // longest, December Leonis Minorids (Dec 5 - Feb 4), on a small phone).
    const double largest = nameLabel_->font().pointSize(), width = nameLabel_->bounds().width();
    double size = largest;
    for (; size - 0.5 >= largest * kSmallestScale; size -= 0.5) {
        if (platform::measureText(nameWithPeriod(name_, period_, size), nameLabel_->font(), 0, platform::LineBreakMode::Clip, 1)
                .width <= width)
            break;
    }
    nameLabel_->setAttributedText(nameWithPeriod(name_, period_, size));
}

void MeteorShowerTableCell::updateWithMeteorShower(const MeteorShowerPtr& shower, MeteorShowerManager& manager,
                                                   const platform::DateFormatter& dateFormatter,
                                                   const platform::DateFormatter& dateTimeFormatter,
                                                   platform::NumberFormatter& numberFormatter,
                                                   std::shared_ptr<platform::Image> showerImage) {
    if (!shower) {
        name_.clear();
        nameLabel_->setText("");
        peakLabel_->setText("");
        moonPhaseLabel_->setText("");
        return;
    }
    const platform::Date date = manager.currentDate();
    auto period = shower->currentActivityPeriodAtDate(date);
    if (!period) period = shower->closestActivityPeriodToDate(date);
    if (!period) return;
    name_ = shower->translatedName();
    period_ = period->toString(dateFormatter);
    nameLabel_->setAttributedText(nameWithPeriod(name_, period_, nameLabel_->font().pointSize()));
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
    fitName();
    peakLabel_->setFrame({x, y + 18, width, 16});
    moonPhaseLabel_->setFrame({x, y + 36, width, 16});
}

}  // namespace skyvela
