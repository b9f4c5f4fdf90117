#include "shell/InterfaceKitGalleryViewController.h"

#include <algorithm>
#include <cctype>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TableViewCell.h"
#include "ui/TopBandButton.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

const char* const kPlaces[] = {"Zermatt", "Zurich", "Zell am See", "Grindelwald", "Lauterbrunnen", "Interlaken",
                               "Chamonix", "Cortina d'Ampezzo", "Lake Bled", "Hallstatt"};
const char* const kApertures[] = {"1.4", "2", "2.8", "4", "5.6", "8", "11", "16", "22"};
const int kFocalLengths[] = {14, 18, 24, 28, 35, 50, 85, 105, 135, 200};

std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

void InterfaceKitGalleryViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    if (title().empty()) setTitle("Interface kit");
    auto root = view();
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    auto self = sharedAs<InterfaceKitGalleryViewController>();
    std::weak_ptr<InterfaceKitGalleryViewController> weak = self;

    searchBar_ = SVSearchBar::create({0, 0, root->bounds().width(), 56});
    searchBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    searchBar_->setPlaceholderText("Search places");
    root->addSubview(searchBar_);
    search_ = SVSearchDisplayController::create(searchBar_, self);
    search_->setDelegate(self);
    search_->setTableViewDataSource(self);

    topButton_ = TopConfigButton::create();
    topButton_->setValueText(camera_);
    topButton_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->showCameraSheet();
    });
    root->addSubview(topButton_);

    const char* columns[] = {"Focal", "Aperture", "Distance"};
    for (int i = 0; i < 3; ++i) {
        auto header = UITableViewColumnHeader::create({0, 0, 100, 30});
        header->setTitle(columns[i]);
        header->setOrdering(i == 0 ? UITableViewColumnHeader::OrderingAscending : UITableViewColumnHeader::OrderingNone);
        header->addAction(platform::ControlEvents::TouchUpInside, [weak, i](platform::Control&) {
            auto s = weak.lock();
            if (!s) return;
            for (int k = 0; k < 3; ++k) {
                auto& h = s->headers_[static_cast<std::size_t>(k)];
                const std::int32_t next = h->ordering() == UITableViewColumnHeader::OrderingAscending
                                              ? UITableViewColumnHeader::OrderingDescending
                                              : UITableViewColumnHeader::OrderingAscending;
                h->setOrdering(k == i ? next : UITableViewColumnHeader::OrderingNone);
            }
        });
        headers_.push_back(header);
        root->addSubview(header);
    }

    grid_ = KTGridView::create();
    grid_->selectMode = KTGridViewSelectModeRow;
    grid_->setDataSource(std::weak_ptr<KTGridViewDataSource>(self));
    root->addSubview(grid_);

    pad_ = KTCalculatorInputPad::create();
    pad_->addButton(platform::Image::named("menuFov"), "Focal length", "50 mm", 1);
    pad_->addButton(platform::Image::named("menuDof"), "Aperture", "f/2.8", 2);
    pad_->addButton(platform::Image::named("menuExposure"), "Distance", "10 m", 3);
    pad_->setDelegate(std::weak_ptr<KTCalculatorInputPadDelegate>(self));
    root->addSubview(pad_);

    navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withTitle("Tips", platform::BarButtonItemStyle::Plain, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->presentTips();
        }));
    navigationItem().setLeftBarButtonItem(
        platform::BarButtonItem::withTitle("Photo", platform::BarButtonItemStyle::Plain, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->pickPicture();
        }));
    grid_->reloadData();
}

void InterfaceKitGalleryViewController::viewWillDisappear(bool animated) {
    DetailViewController::viewWillDisappear(animated);
    if (search_) search_->screenWillDisappear();
}

void InterfaceKitGalleryViewController::pickPicture() {
    PicturesPickerController::present(*this, std::weak_ptr<PicturesPickerDelegate>(sharedAs<InterfaceKitGalleryViewController>()));
}

void InterfaceKitGalleryViewController::picturesPickerDidPick(PicturesPickerController&, std::shared_ptr<platform::Image>,
                                                              const std::string& path) {
    picked_ = path;
}

void InterfaceKitGalleryViewController::viewDidLayoutSubviews() {
    DetailViewController::viewDidLayoutSubviews();
    const platform::Rect b = view()->bounds();
    const double W = b.width();
    const double bottom = b.height() - view()->safeAreaInsets().bottom;
    const double topH = TopConfigButton::defaultHeight();
    double y = searchBar_->frame().maxY();
    placeTopBandButton(*topButton_, topBackdrop_, {0, y, W, topH});
    y += topH + 6;
    // The column headers share the width between the safe area's sides.
    const double left = view()->safeAreaInsets().left;
    const double columnW = std::max(0.0, W - left - view()->safeAreaInsets().right) / 3;
    for (std::size_t i = 0; i < headers_.size(); ++i)
        headers_[i]->setFrame({left + columnW * static_cast<double>(i), y, columnW, 30});
    y += 36;
    const double padH = 80;
    grid_->setFrame({0, y, W, std::max(0.0, bottom - padH - y)});
    pad_->setFrame({0, bottom - padH, W, padH});
}

std::shared_ptr<KTActionSheet> InterfaceKitGalleryViewController::showCameraSheet() {
    auto sheet = KTActionSheet::create(std::string("Choose the camera's sensor"));
    std::weak_ptr<InterfaceKitGalleryViewController> weak = sharedAs<InterfaceKitGalleryViewController>();
    for (const char* sensor : {"Full frame", "APS-C", "Micro Four Thirds"}) {
        sheet->addButtonWithTitle(sensor, [weak, sensor] {
            if (auto s = weak.lock()) {
                s->camera_ = sensor;
                s->topButton_->setValueText(sensor);
            }
        });
    }
    sheet->setCancelButtonWithTitle(platform::localizedString("button_cancel", "Common"), {});
    sheet->showInView(view().get());
    return sheet;
}

void InterfaceKitGalleryViewController::presentTips() {
    auto deck = CardsViewController::create();
    deck->loadViewIfNeeded();
    auto* cards = deck->cardsScrollView();
    cards->titleLabel()->setText("Depth of field");
    cards->addCard(CardView::create(platform::Image::named("menuDof"), "Pick the aperture",
                                    "Smaller apertures (larger f-numbers) keep more of the scene sharp."));
    cards->addCard(CardView::create(platform::Image::named("menuFov"), "Focus at the hyperfocal distance",
                                    "Everything from half that distance to infinity stays acceptably sharp."));
    presentViewController(deck, true);
}

int InterfaceKitGalleryViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(results_.size());
}

std::shared_ptr<platform::TableViewCell> InterfaceKitGalleryViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = tv.dequeueReusableCellWithIdentifier("place");
    if (!cell) cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, "place");
    cell->textLabel()->setText(results_[static_cast<std::size_t>(path.row)]);
    return cell;
}

bool InterfaceKitGalleryViewController::searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) {
    results_.clear();
    const std::string needle = lower(text);
    for (const char* place : kPlaces)
        if (lower(place).find(needle) != std::string::npos) results_.emplace_back(place);
    return true;
}

double InterfaceKitGalleryViewController::widthForSection(unsigned long section) {
    return section == 0 ? 70 : (grid_ ? grid_->bounds().width() - 69 : 300);
}

unsigned long InterfaceKitGalleryViewController::numberOfRowsInGridView(KTGridView&) { return std::size(kFocalLengths); }

unsigned long InterfaceKitGalleryViewController::gridViewNumberOfColsInSection(KTGridView&, unsigned long section) {
    return section == 0 ? 1 : std::size(kApertures);
}

double InterfaceKitGalleryViewController::gridViewWidthForColAtIndexPath(KTGridView&, const KTGridIndexPath& path) {
    return path.section == 0 ? 70 : 64;
}

std::shared_ptr<KTGridViewCell> InterfaceKitGalleryViewController::gridViewCellForColAtIndexPath(
    KTGridView& grid, const KTGridIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<KTGridViewLabelCell>(grid.dequeueReusableCellWithIdentifier("value"));
    if (!cell) {
        cell = KTGridViewLabelCell::create("value");
        cell->setNormalBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
        cell->setTextColor(platform::Color::whiteColor());
        cell->setLineColor(uiColor(ColorConstants::panelColor()));
    }
    const int focal = kFocalLengths[path.row];
    if (path.section == 0) {
        cell->textLabel()->setText(std::to_string(focal) + " mm");
    } else {
        // Hyperfocal distance in metres for a 0.03 mm circle of confusion.
        const double n = std::stod(kApertures[path.col]);
        const double h = (focal * focal) / (n * 0.03) / 1000.0;
        char text[16];
        std::snprintf(text, sizeof text, "%.1f m", h);
        cell->textLabel()->setText(text);
    }
    return cell;
}

std::shared_ptr<KTGridViewCell> InterfaceKitGalleryViewController::gridViewHeaderForColAtIndexPath(
    KTGridView& grid, const KTGridIndexPath& path) {
    auto cell = std::dynamic_pointer_cast<KTGridViewLabelCell>(grid.dequeueReusableCellWithIdentifier("head"));
    if (!cell) {
        cell = KTGridViewLabelCell::create("head");
        cell->setIsHeader(true);
        cell->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        cell->setNormalBackgroundColor(uiColor(ColorConstants::panelColor()));
    }
    cell->textLabel()->setText(path.section == 0 ? "mm" : std::string("f/") + kApertures[path.col]);
    return cell;
}

void InterfaceKitGalleryViewController::inputPadHasSelectButton(KTCalculatorInputPad&, KTCalculatorInputPadButton& button) {
    button.setButtonEnabled(!button.buttonEnabled());
}

}  // namespace skyvela
