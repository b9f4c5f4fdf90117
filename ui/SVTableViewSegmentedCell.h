#pragma once
// A row of equal segments that behaves like a segmented control: one segment is always active
// (the first at creation); touching another makes it active and tells the delegate.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableViewCell.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

class SVTableViewSegmentedCell;

class SVTableViewSegmentedCellDelegate {
public:
    virtual ~SVTableViewSegmentedCellDelegate() = default;
    virtual void tableViewSegmentedCellDidSelectItem(SVTableViewSegmentedCell& cell, SVTableViewCell& item) = 0;
};

class SVTableViewSegmentedCell : public platform::TableViewCell, public SVTableViewCellDelegate {
public:
    static std::shared_ptr<SVTableViewSegmentedCell> create(const std::vector<std::string>& items,
                                                            const std::string& reuseIdentifier = {});

    // Subtitle style where the device has no landscape, value1 on a big screen, else subtitle in
    // portrait with more than one segment and value1 otherwise.
    static platform::TableViewCellStyle currentCellStyle(std::size_t numberOfSegments);

    const std::vector<std::shared_ptr<SVTableViewCell>>& segments() const { return segments_; }
    SVTableViewCell* segmentCellForIndex(std::size_t index) const;
    long selectedIndex() const { return activeSegment_ ? activeSegment_->tag() : 0; }
    std::shared_ptr<SVTableViewSegmentedCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SVTableViewSegmentedCellDelegate> d) { delegate_ = std::move(d); }

    void layoutSubviews() override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void tableViewCellTouchesBegan(SVTableViewCell& cell, const platform::TouchSet& touches,
                                   const platform::Event& event) override;

protected:
    SVTableViewSegmentedCell(std::vector<std::string> items, const std::string& reuseIdentifier)
        : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier), items_(std::move(items)) {}
    void setUp() override;

private:
    void select(SVTableViewCell* segment);
    std::vector<std::string> items_;
    std::vector<std::shared_ptr<SVTableViewCell>> segments_;
    SVTableViewCell* activeSegment_ = nullptr;
    std::weak_ptr<SVTableViewSegmentedCellDelegate> delegate_;
};

}  // namespace skyvela
