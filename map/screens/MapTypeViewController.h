#pragma once
// The list from which the user picks one of the ten map types, in three sections. The choice is
// stored under "global_mapType", told to the delegate, and the tile cache's memory is emptied.
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "map/MapType.h"
#include "ui/CheckmarkTableViewController.h"

namespace skyvela {

class MapTypeViewController : public CheckmarkTableViewController {
public:
    // Why a type cannot show what it names with the settings as they are (satellite and hybrid
    // without an imagery tile source, a tile source that waits for its key), with where to set it;
    // none when it can. Such a type still draws the offline base map in its colours.
    static std::optional<std::string> missingSourceMessage(MapType type);
    static constexpr const char* kClassName = "MapTypeViewController";
    static std::shared_ptr<MapTypeViewController> initWithMapType(MapType type) {
        return platform::makeShared<MapTypeViewController>(type);
    }
    MapType selectedMapType() const { return selected_; }
    static constexpr std::array<int, 10> mapTypesOrder{6, 7, 8, 9, 0, 1, 2, 3, 4, 5};
    static const char* sectionTitle(int section);
    static MapType typeAt(int section, int row);

    void viewDidLoad() override;
    int numberOfSectionsInTableView(platform::TableView& tv) override { return 3; }
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView& tv, int section) override { return 32; }
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    explicit MapTypeViewController(MapType t) : selected_(t) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    MapType selected_;
};

}  // namespace skyvela
