#include "ui/SVTableViewSegmentedCell.h"

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "ui/DevicePlatform.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::TableViewCellStyle;

std::shared_ptr<SVTableViewSegmentedCell> SVTableViewSegmentedCell::create(const std::vector<std::string>& items,
                                                                           const std::string& reuseIdentifier) {
    return platform::makeShared<SVTableViewSegmentedCell>(items, reuseIdentifier);
}

TableViewCellStyle SVTableViewSegmentedCell::currentCellStyle(std::size_t numberOfSegments) {
    if (!DevicePlatform::supportsLandscape()) return TableViewCellStyle::Subtitle;
    if (DevicePlatform::hasBigScreen()) return TableViewCellStyle::Value1;
    if (DevicePlatform::isPortrait() && numberOfSegments > 1) return TableViewCellStyle::Subtitle;
    return TableViewCellStyle::Value1;
}

void SVTableViewSegmentedCell::setUp() {
    platform::TableViewCell::setUp();
    setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    const TableViewCellStyle style = currentCellStyle(items_.size());
    auto self = std::static_pointer_cast<SVTableViewCellDelegate>(sharedAs<SVTableViewSegmentedCell>());
    for (std::size_t i = 0; i < items_.size(); ++i) {
        auto segment = SVTableViewCell::create(style);
        segment->setDelegate(self);
        segment->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
        segment->setTextColor(platform::Color::whiteColor());
        segment->textLabel()->setText(items_[i]);
        segment->setHideSeparatorLine(true);
        segment->setDrawRightLine(true);
        segment->setTag(static_cast<long>(i));
        segments_.push_back(segment);
        addSubview(segment);
    }
    if (!segments_.empty()) {
        activeSegment_ = segments_.front().get();
        activeSegment_->setActive(true);
    }
}

SVTableViewCell* SVTableViewSegmentedCell::segmentCellForIndex(std::size_t index) const {
    return index < segments_.size() ? segments_[index].get() : nullptr;
}

void SVTableViewSegmentedCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    if (segments_.empty()) return;
    const platform::Size size = frame().size;
    const double width = std::ceil(static_cast<float>(size.width / static_cast<double>(segments_.size())));
    const TableViewCellStyle style = currentCellStyle(segments_.size());
    double x = 0;
    for (auto& segment : segments_) {
        segment->setCellStyle(style);
        if (auto* detail = segment->detailTextLabel()) {
            detail->setFont(platform::Font::systemFont(18));
            detail->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        }
        segment->setFrame({x, 0, width, size.height});
        x += width;
    }
}

void SVTableViewSegmentedCell::select(SVTableViewCell* segment) {
    if (!segment || segment == activeSegment_) return;
    if (activeSegment_) activeSegment_->setActive(false);
    segment->setActive(true);
    activeSegment_ = segment;
    if (auto d = delegate()) d->tableViewSegmentedCellDidSelectItem(*this, *segment);
}

void SVTableViewSegmentedCell::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    if (DevicePlatform::iOSVersion() >= 14 && !touches.empty()) {
        for (auto& segment : segments_) {
            const platform::Point p = touches.front()->locationInView(segment.get());
            if (segment->pointInside(p, &event)) {
                select(segment.get());
                break;
            }
        }
    }
    platform::TableViewCell::touchesBegan(touches, event);
}

void SVTableViewSegmentedCell::tableViewCellTouchesBegan(SVTableViewCell& cell, const platform::TouchSet&,
                                                         const platform::Event&) {
    // Earlier platforms report each segment's touch here instead.
    if (DevicePlatform::iOSVersion() < 14) select(&cell);
}

}  // namespace skyvela
