#pragma once
// The settings of the outside services the application can use, all empty as shipped: the aerial
// imagery's tile address and licence notice and the map tiles' key; the ground-height and
// time-zone look-ups (GeoNames address, user name and token; the elevation service's address and
// key); the contest's service, pictures and web site addresses; the camera view's webcam device. Each row
// shows its value (a key or token only as "set"); a tap asks for a new value, which is kept only
// when the code that uses it would accept it (an empty value clears the setting). Other screens'
// messages name a row by rowPath().
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "ui/DetailViewController.h"
#include "ui/SVTableView.h"

namespace skyvela {

class ServicesSettingsViewController : public DetailViewController,
                                       public platform::TableViewDataSource,
                                       public platform::TableViewDelegate {
public:
    static constexpr const char* kClassName = "ServicesSettingsViewController";

    // How a row's value is judged before it is kept.
    enum class Check {
        Text,            // any single line of text
        ServiceAddress,  // a service's address (the look-ups', the contest's): platform::URL::serviceAddress
        TileTemplate,    // a tile address with {z}, {x}, {y} (and {apikey} only over https), no user name
        WebcamDevice,    // a video node, /dev/videoN
    };
    struct Row {
        const char* nameKey;              // the row's name (strings "Common")
        std::vector<const char*> keys;    // the settings it writes; the first is shown
        Check check;
        bool secret;                      // a key or token: typed hidden, shown only as set
        const char* hintKey;              // what the value should be, shown when asking for it
        const char* defaultValue = nullptr;  // what the code uses while the setting is empty
    };
    struct Section {
        const char* titleKey;
        std::vector<Row> rows;
    };
    static const std::vector<Section>& sections();

    // Why `value` cannot be kept for the row (one sentence), none when it can. Empty always can.
    static std::optional<std::string> problem(const Row& row, const std::string& value);
    // Keeps the value (trimmed of white space; empty removes the settings) unless it has a problem,
    // which is returned instead.
    static std::optional<std::string> apply(const Row& row, const std::string& value);
    // The stored value of the row ("" when unset).
    static std::string storedValue(const Row& row);
    // The row's value as the list shows it: the value, "set" for a secret; when empty, the value
    // used in its place, said to be the default, else "not set".
    static std::string shownValue(const Row& row);
    // "Settings › Services and keys › <row name>": where the user finds a row.
    static std::string rowPath(const char* nameKey);

    static std::shared_ptr<ServicesSettingsViewController> create() {
        return platform::makeShared<ServicesSettingsViewController>();
    }
    SVTableView* tableView() const { return tableView_.get(); }
    // Asks for the value of the row at that place (an alert with a text field).
    void editRow(const platform::IndexPath& path);

    void loadView() override;
    void viewDidLoad() override;

    int numberOfSectionsInTableView(platform::TableView&) override;
    int tableViewNumberOfRowsInSection(platform::TableView&, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override {
        return 64;
    }
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 32; }
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) override;

protected:
    ServicesSettingsViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    static const Row* rowAt(const platform::IndexPath& path);
    std::shared_ptr<SVTableView> tableView_;
};

}  // namespace skyvela
