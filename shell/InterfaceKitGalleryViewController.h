#pragma once
// A developer's screen with the shared calculator and list parts working together: a search bar
// over a list of places, the top configuration button (it opens an action sheet), sortable column
// headers over an aperture grid, and the calculator input pad; "Tips" presents a card deck.
// Opened by class name (`skyvela --open InterfaceKitGalleryViewController`).
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TableView.h"
#include "ui/Cards.h"
#include "ui/DetailViewController.h"
#include "ui/KTActionSheet.h"
#include "ui/KTCalculatorInputPad.h"
#include "ui/KTGridView.h"
#include "ui/PicturesPickerController.h"
#include "ui/SVSearchDisplayController.h"
#include "ui/TopConfigButton.h"
#include "ui/UITableViewColumnHeader.h"

namespace skyvela {

class InterfaceKitGalleryViewController : public DetailViewController,
                                          public platform::TableViewDataSource,
                                          public SVSearchDisplayControllerDelegate,
                                          public KTGridViewDataSource,
                                          public KTCalculatorInputPadDelegate,
                                          public PicturesPickerDelegate {
public:
    static constexpr const char* kClassName = "InterfaceKitGalleryViewController";
    static std::shared_ptr<InterfaceKitGalleryViewController> create() {
        return platform::makeShared<InterfaceKitGalleryViewController>();
    }

    SVSearchBar* searchBar() const { return searchBar_.get(); }
    SVSearchDisplayController* searchDisplay() const { return search_.get(); }
    TopConfigButton* topButton() const { return topButton_.get(); }
    KTGridView* grid() const { return grid_.get(); }
    KTCalculatorInputPad* inputPad() const { return pad_.get(); }
    const std::vector<std::string>& results() const { return results_; }
    std::shared_ptr<KTActionSheet> showCameraSheet();
    void presentTips();
    // The in-app browser of the pictures folder; the picked picture's path is kept.
    void pickPicture();
    const std::string& pickedPicture() const { return picked_; }
    void picturesPickerDidPick(PicturesPickerController& picker, std::shared_ptr<platform::Image> image,
                               const std::string& path) override;

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

    // Search results.
    int tableViewNumberOfRowsInSection(platform::TableView& tv, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    bool searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) override;

    // Aperture grid.
    double widthForSection(unsigned long section) override;
    unsigned long numberOfRowsInGridView(KTGridView& grid) override;
    unsigned long gridViewNumberOfColsInSection(KTGridView& grid, unsigned long section) override;
    double gridViewWidthForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;
    std::shared_ptr<KTGridViewCell> gridViewCellForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;
    std::shared_ptr<KTGridViewCell> gridViewHeaderForColAtIndexPath(KTGridView& grid, const KTGridIndexPath& path) override;
    std::optional<unsigned long> numberOfSectionsInGridView(KTGridView& grid) override { return 2; }

    void inputPadHasSelectButton(KTCalculatorInputPad& pad, KTCalculatorInputPadButton& button) override;

protected:
    InterfaceKitGalleryViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<SVSearchBar> searchBar_;
    std::shared_ptr<SVSearchDisplayController> search_;
    std::shared_ptr<TopConfigButton> topButton_;
    std::shared_ptr<platform::View> topBackdrop_;  // the button's colour out to the window's edges
    std::vector<std::shared_ptr<UITableViewColumnHeader>> headers_;
    std::shared_ptr<KTGridView> grid_;
    std::shared_ptr<KTCalculatorInputPad> pad_;
    std::vector<std::string> results_;
    std::string camera_ = "Full frame";
    std::string picked_;
};

}  // namespace skyvela
