#pragma once
// The column titles over the eclipse list; the sorted column shows its arrow.
#include <memory>
#include <string>

#include "platform/ui/View.h"
#include "ui/UITableViewColumnHeader.h"

namespace skyvela {

class EclipseTableHeaderView : public platform::View {
public:
    // Column tags, which are also the list's sort columns.
    static constexpr long kDateColumn = 100;
    static constexpr long kBodyColumn = 101;
    static constexpr long kEclipseTypeColumn = 102;
    static constexpr long kRedPinTypeColumn = 103;

    static std::shared_ptr<EclipseTableHeaderView> create(platform::Rect frame, long currentSortedColumn, bool ascending);

    UITableViewColumnHeader* dateHeader() const { return dateHeader_.get(); }
    UITableViewColumnHeader* bodyHeader() const { return bodyHeader_.get(); }
    UITableViewColumnHeader* eclipseTypeHeader() const { return eclipseTypeHeader_.get(); }
    UITableViewColumnHeader* eclipseTypeForRedPinHeader() const { return eclipseTypeForRedPinHeader_.get(); }
    std::vector<std::shared_ptr<UITableViewColumnHeader>> headers() const {
        return {dateHeader_, bodyHeader_, eclipseTypeHeader_, eclipseTypeForRedPinHeader_};
    }

    std::shared_ptr<UITableViewColumnHeader> createDefaultHeaderWithTitle(const std::string& title, long tag,
                                                                          double fontSize, bool isSortedColumn,
                                                                          bool ascending);
    void layoutSubviews() override;
    // Without a red pin there is no fourth column.
    void setShowsRedPinColumn(bool shows);

protected:
    EclipseTableHeaderView(platform::Rect frame, long column, bool ascending)
        : platform::View(frame), sortedColumn_(column), ascending_(ascending) {}
    void setUp() override;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    long sortedColumn_;
    bool ascending_;
    bool showsRedPinColumn_ = true;
    std::shared_ptr<UITableViewColumnHeader> dateHeader_, bodyHeader_, eclipseTypeHeader_, eclipseTypeForRedPinHeader_;
};

}  // namespace skyvela
