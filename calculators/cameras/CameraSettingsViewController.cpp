/*
 * Shows the camera picker: a table of recent cameras, the user's own cameras and the presets
 * grouped by brand, with a search bar and an editor for the user's cameras. Two fetched results
 * controllers feed it, one on the user store and one on the static store; each fetch regroups the
 * presets into brands_, which the section and row methods read. A choice goes through
 * setSelectedCamera, which writes the user defaults and the recents list before the delegate is
 * told. Edits are made in a child context and reach the user store only when the editor finishes
 * with a save. Since a user camera is known by its model name, renaming or deleting one also
 * rewrites the stored keys that name it.
 */
#include "calculators/cameras/CameraSettingsViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/AbstractCamera.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/graphics/Image.h"
#include "platform/services/Analytics.h"
#include "platform/store/Predicate.h"
#include "platform/ui/NavigationController.h"
#include "shell/CameraBrand.h"
#include "shell/Database.h"
#include "shell/StoreCameraSource.h"
#include "ui/CommonText.h"
#include "ui/DetailViewController.h"
#include "ui/MessageView.h"
#include "ui/SVTableViewCell.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

// Other keys that name a camera: the second camera of the focal-length match and the drone tool's.
constexpr const char* kOtherCameraKeys[][2] = {
    {"global_camera", "global_camera_model"},
    {"equivalentFocalLength_Camera2", "equivalentFocalLength_Camera2Model"},
    {"drone_camera", "drone_camera_model"},
};

// Strips blanks, tabs and line ends from both ends and keeps those inside: "  Z 6 " has first = 2
// and last = 4, so three characters, "Z 6", are returned. Text with nothing but blanks gives an
// empty string, which the search treats as no filter.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

// Identifiers come in two kinds, a string for a user camera and a number for a preset. If either
// is a string, both must be, so a user camera named "5" does not equal the preset with id 5.
bool sameIdentifier(const platform::PlistValue& a, const platform::PlistValue& b) {
    const auto* sa = a.stringValue();
    const auto* sb = b.stringValue();
    if (sa || sb) return sa && sb && *sa == *sb;
    return a.integerValue() == b.integerValue();
}

}  // namespace

std::shared_ptr<CameraSettingsViewController> CameraSettingsViewController::create() { return create(std::nullopt, std::nullopt); }

// Each key falls back on its own default separately. A caller that wants its own camera should
// pass both keys, or the id and the model name end up under keys that do not belong together.
std::shared_ptr<CameraSettingsViewController> CameraSettingsViewController::create(std::optional<std::string> idKey,
                                                                                 std::optional<std::string> modelKey) {
    return platform::makeShared<CameraSettingsViewController>(idKey.value_or(kUserDefaultsCamera),
                                                              modelKey.value_or(kUserDefaultsCameraModel));
}

CameraSettingsViewController::CameraSettingsViewController(std::string idKey, std::string modelKey)
    : userCameraIdKey_(std::move(idKey)), userCameraModelKey_(std::move(modelKey)) {
    // Leaves room above the table for the search bar, which viewDidLoad makes 62 high; the two
    // numbers have to change together.
    setTopOffset(62);
    formatter_.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    formatter_.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    formatter_.setRoundingIncrement(0.00005);
    // Keeps the zero before the point, so that a small circle of confusion reads 0.030 and not
    // .030. The number of decimals is set for each value in detailForCamera.
    formatter_.setMinimumIntegerDigits(1);
}

// The order matters: the controllers are built on the new contexts, then fetched, then the letters
// are made from the fetched brands. Passing null drops both controllers and leaves the brand list
// empty.
void CameraSettingsViewController::setManagedObjectContexts(std::shared_ptr<SVManagedObjectContexts> contexts) {
    contexts_ = std::move(contexts);
    createFetchedResultsControllers();
    reloadData();
    // The brands are known only now: the letter index follows them.
    reloadSectionIndex();
}

// Only builds the controllers; reloadData() must follow to fetch. It uses shared_from_this(), so
// it cannot run from the constructor. Either store may be missing, and its controller then stays
// null, which the other methods check for.
void CameraSettingsViewController::createFetchedResultsControllers() {
    customFrc_.reset();
    presetFrc_.reset();
    if (!contexts_) return;
    auto self = std::static_pointer_cast<CameraSettingsViewController>(shared_from_this());
    if (contexts_->userContext()) {
        platform::FetchRequest r(CustomCamera::entityName());
        r.setSortDescriptors({{"model", true, true}});
        r.setFetchBatchSize(20);
        customFrc_ = platform::FetchedResultsController::create(r, contexts_->userContext());
        // Only the user's cameras are watched for changes; the preset controller gets no delegate.
        customFrc_->setDelegate(std::static_pointer_cast<platform::FetchedResultsControllerDelegate>(self));
    }
    if (contexts_->staticContext()) {
        platform::FetchRequest r(Camera::entityName());
        // Sorting by brand first is required: groupPresets joins neighbours only, so presets in
        // another order would split one brand over several sections.
        r.setSortDescriptors({{"brand.name", true, true}, {"model", true, true}});
        r.setFetchBatchSize(20);
        presetFrc_ = platform::FetchedResultsController::create(r, contexts_->staticContext());
    }
}

void CameraSettingsViewController::showDatabaseError(const char* key, const platform::Error& error) {
    // Presents from the navigation controller when there is one, and from the picker itself
    // otherwise.
    platform::ViewController* presenter = navigationController();
    if (!presenter) presenter = this;
    MessageView::showDatabaseErrorViewWithMessage(common(key), error, presenter);
}

// Runs the user's cameras first, then the presets, and stops at the first failure, which is logged
// and shown to the user. The brands are regrouped on both ways out, so brands_ follows the present
// controller and does not keep objects of an earlier one.
bool CameraSettingsViewController::fetch(const char* errorLog) {
    for (auto* frc : {customFrc_.get(), presetFrc_.get()}) {
        if (!frc) continue;
        platform::Error error;
        if (!frc->performFetch(&error)) {
            std::fprintf(stderr, "%s (%s)\n", errorLog, error.localizedDescription.c_str());
            showDatabaseError("database_error_message", error);
            groupPresets();
            return false;
        }
    }
    groupPresets();
    return true;
}

// Rebuilds both controllers with no filter and fetches again, which is also how a search is
// undone. It renews the data only: the caller reloads the table afterwards.
void CameraSettingsViewController::reloadData() {
    if (customFrc_) {
        auto r = customFrc_->fetchRequest();
        r.setPredicate(nullptr);
        auto ctx = customFrc_->managedObjectContext();
        customFrc_ = platform::FetchedResultsController::create(r, ctx);
        // The delegate belongs to the controller just replaced, so the new one has to be given it
        // again, or changes to the user's cameras would no longer redraw the table.
        customFrc_->setDelegate(std::static_pointer_cast<platform::FetchedResultsControllerDelegate>(
            std::static_pointer_cast<CameraSettingsViewController>(shared_from_this())));
    }
    if (presetFrc_) {
        auto r = presetFrc_->fetchRequest();
        r.setPredicate(nullptr);
        presetFrc_ = platform::FetchedResultsController::create(r, presetFrc_->managedObjectContext());
    }
    fetch("Unresolved error");
}

// Walks the sorted presets once and starts a new group when the brand name changes: cameras of
// brands A, A, B give two groups, with two cameras and one. Without a preset controller the list
// stays empty.
void CameraSettingsViewController::groupPresets() {
    brands_.clear();
    if (!presetFrc_) return;
    // The brand of the cameras before is held while its cameras are grouped: let go between two of
    // them, it would be read from the store again for each (thousands of reads for one list).
    std::shared_ptr<platform::ManagedObject> brand;
    std::string name;
    for (const auto& object : presetFrc_->fetchedObjects()) {
        auto next = object->relatedObject("brand");
        // The name is read from the store only when the brand object differs from the one held. A
        // camera with no brand gets an empty name, and neighbours without a brand share one group.
        if (next != brand || !next) {
            brand = std::move(next);
            name = brand ? brand->valueForKey("name").optionalString().value_or("") : "";
        }
        // Compares names and not objects, so two brand records with the same name fall into one
        // section if they are neighbours.
        if (brands_.empty() || brands_.back().name != name) brands_.push_back({name, {}});
        brands_.back().cameras.push_back(object);
    }
}

// ---- Identity ----------------------------------------------------------------------------------

std::optional<platform::PlistValue> CameraSettingsViewController::identifierOfCamera(const platform::ManagedObject& camera) {
    // The type of the value carries the store: presets give their number and user cameras their
    // model name. loadCameraWithIdentifier relies on this split when it reads the value back.
    if (const auto* preset = dynamic_cast<const Camera*>(&camera))
        return platform::PlistValue(static_cast<std::int64_t>(preset->cameraId()));
    if (const auto* user = dynamic_cast<const CustomCamera*>(&camera)) {
        // A user camera whose model is not set has no identifier. Callers then skip writing it,
        // and setSelectedCamera drops such a camera from the recents.
        if (auto model = user->model()) return platform::PlistValue(*model);
    }
    return std::nullopt;
}

std::string CameraSettingsViewController::displayNameOfCamera(const platform::ManagedObject& camera) {
    if (const auto* preset = dynamic_cast<const Camera*>(&camera)) return preset->modelString();
    if (const auto* user = dynamic_cast<const CustomCamera*>(&camera)) return user->model().value_or("");
    return {};
}

// The reverse of identifierOfCamera: a string is looked up in the user store, a number in the
// static store. A user camera is thus found by its current name, so a stored name that was not
// updated after a rename no longer leads to it. Returns null without the store concerned or for an
// empty value.
std::shared_ptr<platform::ManagedObject> CameraSettingsViewController::loadCameraWithIdentifier(
    const platform::PlistValue& id) const {
    if (!contexts_) return nullptr;
    if (const auto* name = id.stringValue()) {
        if (!contexts_->userContext()) return nullptr;
        return CustomCamera::loadCameraWithModel(*name, *contexts_->userContext());
    }
    if (id.isNone() || !contexts_->staticContext()) return nullptr;
    return Camera::loadCameraWithId(static_cast<std::int32_t>(id.integerValue()), *contexts_->staticContext());
}

// ---- View --------------------------------------------------------------------------------------

void CameraSettingsViewController::viewWillDisappear(bool animated) {
    CheckmarkTableViewController::viewWillDisappear(animated);
    if (searchDisplayController_) searchDisplayController_->screenWillDisappear();
}

void CameraSettingsViewController::viewDidLoad() {
    CheckmarkTableViewController::viewDidLoad();
    view()->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    platform::Analytics::shared().logEvent("screen_view", {{"screen_name", platform::PlistValue(std::string("Settings: camera"))}});
    // Contexts set by the opener are kept; the provided ones are used only when none were set, as
    // when the picker is opened by name.
    if (!contexts_) setManagedObjectContexts(DetailViewController::providedManagedObjectContexts());
    auto self = std::static_pointer_cast<CameraSettingsViewController>(shared_from_this());
    // The add button belongs to this screen's navigation item, so a strong pointer in its action
    // would make the screen keep itself alive.
    std::weak_ptr<CameraSettingsViewController> weak = self;
    auto addImage = platform::Image::named("tabAdd");
    if (addImage) addImage = addImage->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withImage(
        addImage, platform::BarButtonItemStyle::Plain, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->addCustomCamera();
        }));
    setTitle(common("cameras_title"));
    navigationItem().setTitle(common("cameras_title"));
    searchBar_ = SVSearchBar::create({0, 0, view()->bounds().width(), 62});
    searchBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    searchBar_->setPlaceholderText(common("cameras_search_model"));
    view()->addSubview(searchBar_);
    searchDisplayController_ = SVSearchDisplayController::create(searchBar_, self);
    searchDisplayController_->setDelegate(std::static_pointer_cast<SVSearchDisplayControllerDelegate>(self));
    // The results table has this same object as data source and delegate, so the row methods below
    // serve both tables. They read the same lists, which the search filters in place.
    searchDisplayController_->setTableViewDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    searchDisplayController_->setTableViewDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    // Applies when the contexts are still here but the controllers are gone, as after
    // didReceiveMemoryWarning. If the contexts were set just above, the controllers already exist
    // and this is skipped.
    if (!customFrc_ && !presetFrc_ && contexts_) {
        createFetchedResultsControllers();
        reloadData();
    }
    // Must come after the contexts are set, because the stored identifiers are turned back into
    // cameras through them.
    loadRecentCameras();
    if (auto* table = tableView()) table->reloadData();
    selectedCamera_.reset();
    // The stored id may lead to no camera, for example after a deletion; selectedCamera_ is then
    // null and no row gets the checkmark.
    if (auto stored = skyvelaUserDefaults().objectForKey(userCameraIdKey_)) selectedCamera_ = loadCameraWithIdentifier(*stored);
}

void CameraSettingsViewController::viewDidAppear(bool animated) {
    CheckmarkTableViewController::viewDidAppear(animated);
    // By now selectedCamera_ has been read from the defaults, so this redraw places the checkmark.
    if (auto* table = tableView()) table->reloadData();
}

void CameraSettingsViewController::didReceiveMemoryWarning() {
    // Taken before the base class handles the warning, so its work cannot alter the answer. Asking
    // isViewLoaded() first keeps view() from being called when there is no view.
    const bool offScreen = isViewLoaded() && !view()->window();
    CheckmarkTableViewController::didReceiveMemoryWarning();
    if (!offScreen) return;
    // Drops what can be built again. contexts_ and selectedCamera_ are kept, and viewDidLoad makes
    // the controllers, the lists and the search bar anew from the contexts.
    customFrc_.reset();
    presetFrc_.reset();
    brands_.clear();
    recentCameras_.clear();
    searchDisplayController_.reset();
    searchBar_.reset();
}

// The table the user is looking at: the results table during a search, the main one otherwise.
std::shared_ptr<platform::TableView> CameraSettingsViewController::activeTable() const {
    if (searching_ && searchDisplayController_) return searchDisplayController_->searchResultsTableView();
    return tableViewShared();
}

// ---- Rows --------------------------------------------------------------------------------------

int CameraSettingsViewController::numberOfSectionsInTableView(platform::TableView&) {
    // Section 0 holds the recents, section 1 the user's cameras, and the brands start at 2, so
    // three brands give five sections. The first two are counted even when empty, which keeps the
    // brand offset fixed.
    return static_cast<int>(brands_.size()) + 2;
}

int CameraSettingsViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    if (section == 0) return static_cast<int>(recentCameras_.size());
    if (section == 1) return customFrc_ ? static_cast<int>(customFrc_->numberOfObjects()) : 0;
    // Undoes the offset of two: section 4 is brands_[2].
    const int brand = section - 2;
    if (brand < 0 || brand >= static_cast<int>(brands_.size())) return 0;
    return static_cast<int>(brands_[brand].cameras.size());
}

// Uses the same section layout as the row counts and returns null for a path outside it. The lists
// can shrink between a draw and a tap, so callers check for null.
std::shared_ptr<platform::ManagedObject> CameraSettingsViewController::cameraAtIndexPath(const platform::IndexPath& path) const {
    if (path.row < 0) return nullptr;
    if (path.section == 0)
        return path.row < static_cast<int>(recentCameras_.size()) ? recentCameras_[path.row] : nullptr;
    if (path.section == 1) {
        if (!customFrc_ || path.row >= static_cast<int>(customFrc_->numberOfObjects())) return nullptr;
        // The controller holds the user's cameras in a single section of its own, so table section
        // 1 becomes section 0 here.
        return customFrc_->objectAtIndexPath({0, path.row});
    }
    const int brand = path.section - 2;
    if (brand < 0 || brand >= static_cast<int>(brands_.size())) return nullptr;
    const auto& cams = brands_[brand].cameras;
    return path.row < static_cast<int>(cams.size()) ? cams[path.row] : nullptr;
}

// In a brand section the header already names the brand, so the bare model is enough. The recents
// mix brands and use modelString() instead.
std::string CameraSettingsViewController::titleForCamera(const platform::ManagedObject& camera, int section) const {
    if (const auto* preset = dynamic_cast<const Camera*>(&camera))
        return section == 0 ? preset->modelString() : preset->model().value_or("");
    if (const auto* user = dynamic_cast<const CustomCamera*>(&camera)) return user->model().value_or("");
    return {};
}

std::string CameraSettingsViewController::detailForCamera(const platform::ManagedObject& camera) const {
    auto number = [this](std::optional<double> v, int decimals) -> std::string {
        if (!v || !std::isfinite(*v)) return "--";
        // Works on a copy of the formatter, so the decimals chosen for one value do not carry over
        // to the next and the method can stay const.
        platform::NumberFormatter f = formatter_;
        f.setMinimumFractionDigits(decimals);
        f.setMaximumFractionDigits(decimals);
        return f.stringFromNumber(*v);
    };
    // The values as the calculators read them: one out of range shows as none.
    std::optional<CameraRecord> record;
    if (const auto* preset = dynamic_cast<const Camera*>(&camera)) record = StoreCameraSource::cameraRecordWithCamera(*preset);
    else if (const auto* user = dynamic_cast<const CustomCamera*>(&camera)) record = StoreCameraSource::cameraRecordWithCustomCamera(*user);
    std::optional<double> width, height, mpx, coc;
    double crop = 0;
    bool hasCrop = false;
    if (record) {
        // A width or height of zero or less is left unset and shows as "--".
        if (record->sensorWidth > 0) width = record->sensorWidth;
        if (record->sensorHeight > 0) height = record->sensorHeight;
        mpx = record->megapixels;
        // The circle of confusion and the crop factor are worked out only with both sides known. A
        // camera 36 wide with no height shows 36.0 for the width and "--" for the height, the
        // circle of confusion and the crop.
        hasCrop = width && height;
        if (hasCrop) {
            coc = record->CoC();
            crop = record->cropFactor();
        }
    }
    // The values go in by position: width, height, circle of confusion, crop factor, megapixels.
    // The localized text has to expect them in that order.
    const auto text = platform::StringFormatter::format(
        common("camaras_list_description_camera"),
        {number(width, 1), number(height, 1), number(coc, 3), hasCrop ? number(crop, 1) : std::string("--"), number(mpx, 1)});
    return text.value_or("");
}

std::shared_ptr<platform::TableViewCell> CameraSettingsViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    // A reused cell keeps its font and label settings, so these are set only on a new one; the
    // texts and the checkmark are set on each call.
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) {
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "Cell");
        cell->textLabel()->setNumberOfLines(1);
        cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
        cell->textLabel()->setMinimumScaleFactor(0.5555555555555556);
        cell->detailTextLabel()->setFont(platform::Font::systemFont(10));
    }
    cell->setDrawRightLine(false);
    const auto camera = cameraAtIndexPath(path);
    // Clears the texts and the mark, or a reused cell would go on showing the camera it held
    // before.
    if (!camera) {
        cell->textLabel()->setText("");
        cell->detailTextLabel()->setText("");
        cell->setAccessoryType(platform::TableViewCellAccessoryType::None);
        return cell;
    }
    cell->textLabel()->setText(titleForCamera(*camera, path.section));
    cell->detailTextLabel()->setText(detailForCamera(*camera));
    bool checked = false;
    // The classes are compared first, then the identifiers, not the pointers. A chosen camera can
    // be loaded as separate objects and can stand both in the recents and in its own section, and
    // both rows get the mark.
    if (selectedCamera_ && typeid(*selectedCamera_) == typeid(*camera)) {
        const auto a = identifierOfCamera(*selectedCamera_), b = identifierOfCamera(*camera);
        checked = a && b && sameIdentifier(*a, *b);
    }
    cell->setAccessoryType(checked ? platform::TableViewCellAccessoryType::Checkmark
                                   : platform::TableViewCellAccessoryType::None);
    return cell;
}

// An empty section gets height 0 and, in the method below, no header view, so that it takes no
// room. The 32 is also the height asked for when the header is made.
std::optional<double> CameraSettingsViewController::tableViewHeightForHeaderInSection(platform::TableView& tv, int section) {
    return tableViewNumberOfRowsInSection(tv, section) > 0 ? 32 : 0;
}

std::shared_ptr<platform::View> CameraSettingsViewController::tableViewViewForHeaderInSection(platform::TableView& tv,
                                                                                             int section) {
    auto* table = dynamic_cast<SVTableView*>(&tv);
    if (!table || tableViewNumberOfRowsInSection(tv, section) == 0) return nullptr;
    auto header = table->tableViewSectionHeaderForHeight(32);
    std::string title;
    if (section == 0) title = common("cameras_recent");
    else if (section == 1) title = common("cameras_user_defined");
    else if (section - 2 < static_cast<int>(brands_.size())) title = brands_[section - 2].name;
    header->titleLabel()->setText(title);
    return header;
}

// ---- Side index --------------------------------------------------------------------------------

std::vector<std::string> CameraSettingsViewController::sectionIndexTitles() {
    // Compares each letter with the last one added only, which is enough because the brands arrive
    // sorted: Canon, Casio, Nikon give C and N. Brands without a name get no letter.
    std::vector<std::string> letters;
    for (const auto& brand : brands_) {
        if (brand.name.empty()) continue;
        // The first letter, whole (a letter may take more than one byte).
        std::size_t len = 1;
        const auto c = static_cast<unsigned char>(brand.name[0]);
        // In UTF-8 the first byte tells the length of the character: 0xC5, which begins "Š", lies
        // between 0xC0 and 0xE0, so two bytes are taken. Plain ASCII stays at one.
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        std::string letter = brand.name.substr(0, len);
        if (letters.empty() || letters.back() != letter) letters.push_back(letter);
    }
    return letters;
}

// Searches by prefix because letters and sections do not run in step. With Canon, Casio and Nikon,
// "N" is the second letter but matches i = 2, which is section 4. If no brand begins with the
// title the answer is 0, the top of the table.
int CameraSettingsViewController::tableViewSectionForSectionIndexTitleAtIndex(platform::TableView&,
                                                                             const std::string& title, int) {
    for (std::size_t i = 0; i < brands_.size(); ++i)
        if (brands_[i].name.compare(0, title.size(), title) == 0) return static_cast<int>(i) + 2;
    return 0;
}

// ---- Choosing ----------------------------------------------------------------------------------

void CameraSettingsViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) {
    auto* nav = navigationController();
    if (nav && nav->isNavigationBarHidden()) {
        // A search empties recentCameras_, and setSelectedCamera saves that list. Reading the
        // stored one back first prevents the choice from overwriting it with a single entry.
        loadRecentCameras();
        nav->setNavigationBarHidden(false, true);
    }
    // A tap on one of the user's cameras opens the editor instead of choosing the camera; the
    // choice is made there and comes back as SelectAction.
    if (path.section == 1) {
        auto camera = std::dynamic_pointer_cast<CustomCamera>(cameraAtIndexPath(path));
        if (!camera) return;
        auto child = makeChildContext();
        // Fetches the child context's own object for the same camera, so that edits stay out of
        // the user context until they are saved.
        auto inChild = std::dynamic_pointer_cast<CustomCamera>(child->objectWithID(camera->objectID()));
        if (inChild) openEditor(inChild, child);
        return;
    }
    auto camera = cameraAtIndexPath(path);
    if (!camera) return;
    // The defaults are written before the delegate is called, so a delegate that reads the keys
    // finds the new camera there.
    setSelectedCamera(camera);
    if (auto d = delegate()) {
        if (auto id = identifierOfCamera(*camera)) d->tableViewDidSelectValue(*tableView(), std::any(*id));
    }
    // Goes back only while the picker is still on top, since the delegate may already have changed
    // the stack.
    if (nav && nav->topViewController().get() == this) nav->popViewController(true);
}

// A scratch context for the editor: dropping it drops the edits, and saving it passes them to the
// user context only, which then needs a save of its own. The merge policy lets the edited values
// win over the stored ones, property by property.
std::shared_ptr<platform::ManagedObjectContext> CameraSettingsViewController::makeChildContext() const {
    auto child = platform::ManagedObjectContext::create(platform::ConcurrencyType::MainQueue);
    child->setMergePolicy(platform::MergePolicy::MergeByPropertyObjectTrump);
    child->setParentContext(contexts_ ? contexts_->userContext() : nullptr);
    return child;
}

// Both ways into the editor end here. The picker becomes the editor's delegate, so the result
// arrives in newCameraViewControllerDidFinishWithAction. Without a navigation controller the
// editor is not shown.
void CameraSettingsViewController::openEditor(std::shared_ptr<CustomCamera> camera,
                                              std::shared_ptr<platform::ManagedObjectContext> child) {
    auto editor = NewCameraViewController::create(std::move(camera), std::move(child));
    editor->setDelegate(std::static_pointer_cast<CameraSettingsViewController>(shared_from_this()));
    if (auto* nav = navigationController()) nav->pushViewController(editor, true);
}

// The camera is inserted into the child, so leaving the editor without saving adds nothing to the
// user store.
void CameraSettingsViewController::addCustomCamera() {
    if (!contexts_ || !contexts_->userContext()) return;
    auto child = makeChildContext();
    auto camera = child->insertNewObject<CustomCamera>();
    if (camera) openEditor(camera, child);
}

// Opens the editor with the model and sensor already filled in. Nothing is stored yet: the user
// still has to save there.
void CameraSettingsViewController::addCustomCamera(const std::string& model, const SensorSize& sensor) {
    if (!contexts_ || !contexts_->userContext()) return;
    auto child = makeChildContext();
    auto camera = child->insertNewObject<CustomCamera>();
    if (!camera) return;
    camera->setModel(model);
    camera->setSensorWidth(sensor.width());
    camera->setSensorHeight(sensor.height());
    openEditor(camera, child);
}

// Keeps memory, the two stored keys and the recents list in step. Null clears the choice in memory
// only and leaves the stored keys as they are.
void CameraSettingsViewController::setSelectedCamera(const std::shared_ptr<platform::ManagedObject>& camera) {
    selectedCamera_ = camera;
    if (!camera) return;
    auto& d = skyvelaUserDefaults();
    if (auto id = identifierOfCamera(*camera)) d.setObject(*id, userCameraIdKey_);
    d.setObject(platform::PlistValue(displayNameOfCamera(*camera)), userCameraModelKey_);
    d.synchronize();
    // Entries whose camera has gone (deleted) are dropped before looking the camera up, so that a
    // stale entry never stands in for it.
    std::erase_if(recentCameras_, [](const auto& c) { return !identifierOfCamera(*c) || c->isDeleted(); });
    auto it = std::find_if(recentCameras_.begin(), recentCameras_.end(),
                           [&](const auto& c) { return c->objectID() == camera->objectID(); });
    if (it == recentCameras_.end()) {
        recentCameras_.insert(recentCameras_.begin(), camera);
        if (recentCameras_.size() > kMaximumRecentCameras) recentCameras_.pop_back();
    } else {
        // Moves a camera already listed to the front and keeps the order of the rest: choosing C
        // in [A, B, C] gives [C, A, B]. A camera not yet listed is inserted at the front instead,
        // and past kMaximumRecentCameras the last one falls off.
        std::rotate(recentCameras_.begin(), it, it + 1);
    }
    saveRecentCameras();
}

// Rebuilds the list from the stored identifiers, in their order. An identifier that leads to no
// camera is skipped here but stays in the defaults until the next save of the list.
void CameraSettingsViewController::loadRecentCameras() {
    recentCameras_.clear();
    auto stored = skyvelaUserDefaults().objectForKey(kRecentsKey);
    if (!stored || !stored->arrayValue()) return;
    for (const auto& id : *stored->arrayValue())
        if (auto camera = loadCameraWithIdentifier(id)) recentCameras_.push_back(camera);
}

void CameraSettingsViewController::saveRecentCameras() {
    platform::PlistArray ids;
    for (const auto& camera : recentCameras_)
        if (auto id = identifierOfCamera(*camera)) ids.push_back(*id);
    // An emptied list is written too: a camera swiped away stays away.
    auto& d = skyvelaUserDefaults();
    d.setObject(platform::PlistValue(std::move(ids)), kRecentsKey);
    d.synchronize();
}

// Takes the camera off the list only, not out of its store, and writes the list back at once.
void CameraSettingsViewController::removeRecentCameraIfExists(const platform::ManagedObject& camera) {
    std::erase_if(recentCameras_, [&](const auto& c) { return c->objectID() == camera.objectID(); });
    saveRecentCameras();
}

// Picks the replacement after a deletion: the first of the user's cameras, then the first preset
// of the first brand.
std::shared_ptr<platform::ManagedObject> CameraSettingsViewController::firstRemainingCamera() const {
    if (customFrc_ && customFrc_->numberOfObjects() > 0) return customFrc_->objectAtIndexPath({0, 0});
    if (!brands_.empty() && !brands_.front().cameras.empty()) return brands_.front().cameras.front();
    // The lists above may be empty, for example under a search that matches nothing, so the static
    // store is asked directly. The sort order is that of the preset list, and one object is
    // enough.
    if (contexts_ && contexts_->staticContext()) {
        platform::FetchRequest r(Camera::entityName());
        r.setSortDescriptors({{"brand.name", true, true}, {"model", true, true}});
        r.setFetchLimit(1);
        auto found = contexts_->staticContext()->executeFetchRequest(r);
        if (!found.empty()) return found.front();
    }
    return nullptr;
}

void CameraSettingsViewController::changeDefaultCameraIfDeleted(const platform::ManagedObject& deleted) {
    // Having no choice counts as chosen too, and so does a choice that is deleted or has lost its
    // name, so that the defaults end up naming a camera that exists. Another camera that is still
    // valid is left alone.
    const bool wasChosen = !selectedCamera_ || selectedCamera_->objectID() == deleted.objectID() ||
                           selectedCamera_->isDeleted() || !identifierOfCamera(*selectedCamera_);
    if (!wasChosen) return;
    auto next = firstRemainingCamera();
    // With no camera left to offer, the stored keys keep their old value.
    if (!next) return;
    setSelectedCamera(next);
    if (auto* table = tableView()) table->reloadData();
    if (auto d = delegate()) {
        if (auto id = identifierOfCamera(*next); id && tableView()) d->tableViewDidSelectValue(*tableView(), std::any(*id));
    }
}

// Rewrites each stored mention of a renamed user camera. The name is also its identifier, so the
// id key and the model key both get the same new text. Call it after the rename is saved and
// before the recents are loaded again.
void CameraSettingsViewController::renameCameraInOtherKeys(const std::string& oldName, const std::string& newName) {
    if (oldName == newName) return;
    auto& d = skyvelaUserDefaults();
    for (const auto& keys : kOtherCameraKeys) {
        auto v = d.stringForKey(keys[0]);
        if (!v || *v != oldName) continue;
        d.setObject(platform::PlistValue(newName), keys[0]);
        d.setObject(platform::PlistValue(newName), keys[1]);
    }
    // The recents hold names as well. Only strings equal to the old name are changed; preset
    // numbers and the order of the list stay as they are.
    if (auto stored = d.objectForKey(kRecentsKey); stored && stored->arrayValue()) {
        platform::PlistArray ids = *stored->arrayValue();
        for (auto& id : ids)
            if (const auto* s = id.stringValue(); s && *s == oldName) id = platform::PlistValue(newName);
        d.setObject(platform::PlistValue(std::move(ids)), kRecentsKey);
    }
    d.synchronize();
}

// Points the other tools' keys at the replacement camera when they named the deleted one. Both
// callers take the camera off the recents list beforehand, so that list is not touched here.
void CameraSettingsViewController::replaceDeletedCameraInOtherKeys(const std::string& name) {
    auto& d = skyvelaUserDefaults();
    auto fallback = firstRemainingCamera();
    for (const auto& keys : kOtherCameraKeys) {
        if (keys[0] == userCameraIdKey_) continue;  // the picker's own key is handled by the choice
        auto v = d.stringForKey(keys[0]);
        if (!v || *v != name || !fallback) continue;
        // The replacement may be a preset, in which case the id key changes from a name to a
        // number while the model key still gets readable text.
        if (auto id = identifierOfCamera(*fallback)) d.setObject(*id, keys[0]);
        d.setObject(platform::PlistValue(displayNameOfCamera(*fallback)), keys[1]);
    }
    d.synchronize();
}

// ---- Deleting ----------------------------------------------------------------------------------

void CameraSettingsViewController::commitDeleteAtIndexPath(const platform::IndexPath& path) {
    auto camera = cameraAtIndexPath(path);
    if (!camera) return;
    // In the recents, deleting only removes the entry. In section 1 it deletes the camera itself,
    // and in the brand sections it does nothing.
    if (path.section == 0) {
        removeRecentCameraIfExists(*camera);
        if (auto* table = tableView()) table->reloadData();
        return;
    }
    if (path.section != 1 || !contexts_ || !contexts_->userContext()) return;
    // Read before the deletion, because the stored keys are searched for this name afterwards.
    const std::string name = displayNameOfCamera(*camera);
    auto& context = *contexts_->userContext();
    context.deleteObject(camera);
    platform::Error error;
    if (!context.save(&error)) {
        std::fprintf(stderr, "Error deleting custom camera (%s)\n", error.localizedDescription.c_str());
        // Brings the camera back after a failed save. The recents and the stored keys have not
        // been touched at this point, so they still agree with the store.
        context.rollback();
        showDatabaseError("database_error_delete_camera", error);
        return;
    }
    removeRecentCameraIfExists(*camera);
    replaceDeletedCameraInOtherKeys(name);
    changeDefaultCameraIfDeleted(*camera);
    if (auto* table = tableView()) table->reloadData();
}

// ---- Search ------------------------------------------------------------------------------------

void CameraSettingsViewController::searchDisplayControllerDidBeginSearch() {
    searching_ = true;
    // Setting the offset to its present value without animation stops a scroll that is still
    // running.
    if (auto* table = tableView()) table->setContentOffset(table->contentOffset(), false);
    setTableIndexHidden(true);
}

bool CameraSettingsViewController::searchDisplayControllerShouldReloadTableForSearchString(const std::string& text) {
    // Called for each change of the search text. It rebuilds both controllers with new filters and
    // fetches, which also regroups the brands, so the results table gets its sections from the
    // same lists.
    searching_ = true;
    if (searchDisplayController_) {
        if (auto results = searchDisplayController_->searchResultsTableView()) {
            results->setBackgroundColor(uiColor(ColorConstants::panelColor()));
            results->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
        }
    }
    const std::string query = trimmed(text);
    // Hides the recents section during the search. The list is not saved here, so the stored one
    // stays whole and is loaded again when the search ends.
    recentCameras_.clear();
    if (customFrc_) {
        auto r = customFrc_->fetchRequest();
        // The user's cameras have no brand, so the whole query is matched against the model, while
        // the presets below are matched piece by piece.
        r.setPredicate(query.empty() ? nullptr
                                     : platform::Predicate::predicateWithFormat("model contains[cdw] %@", {query}));
        customFrc_ = platform::FetchedResultsController::create(r, customFrc_->managedObjectContext());
        customFrc_->setDelegate(std::static_pointer_cast<platform::FetchedResultsControllerDelegate>(
            std::static_pointer_cast<CameraSettingsViewController>(shared_from_this())));
    }
    if (presetFrc_) {
        std::vector<platform::Predicate::Ptr> parts;
        std::size_t start = 0;
        // Cuts the query at each blank. "canon r5" gives "canon" and "r5", and each must be found
        // in the brand or the model, so the brand can match one and the model the other. The last
        // piece has no blank after it, which ends the loop.
        while (true) {
            const auto space = query.find(' ', start);
            const std::string piece = query.substr(start, space == std::string::npos ? std::string::npos : space - start);
            // Pieces between two blanks (or of hyphens only) match everything; they add nothing.
            // Within a name spaces, hyphens and case do not count: "Nikon Z6" finds the "Z 6".
            if (piece.find_first_not_of('-') != std::string::npos)
                parts.push_back(platform::Predicate::predicateWithFormat(
                    "(brand.name contains[cdw] %@) OR (model contains[cdw] %@)", {piece, piece}));
            if (space == std::string::npos) break;
            start = space + 1;
        }
        auto r = presetFrc_->fetchRequest();
        // An empty query leaves no parts, and the filter is removed so that all presets are
        // listed.
        if (parts.empty()) r.setPredicate(nullptr);
        else if (parts.size() == 1) r.setPredicate(parts.front());
        else r.setPredicate(platform::Predicate::andPredicate(std::move(parts)));
        presetFrc_ = platform::FetchedResultsController::create(r, presetFrc_->managedObjectContext());
    }
    fetch("Unresolved error");
    // Asks for the results table to be reloaded, also after a failed fetch, since the lists have
    // changed in either case.
    return true;
}

void CameraSettingsViewController::searchDisplayControllerWillHideSearchResultsTableView(platform::TableView&) {
    // Undoes what the search changed: the flag first, so that activeTable() means the main table
    // again, then the recents that were emptied and the filters. The table is reloaded last, when
    // the lists are complete.
    searching_ = false;
    setTableIndexHidden(false);
    loadRecentCameras();
    reloadData();
    if (auto* table = tableView()) table->reloadData();
}

// ---- Editor ------------------------------------------------------------------------------------

bool CameraSettingsViewController::saveChangesInManagedObjectContext(platform::ManagedObjectContext& child) {
    // Saves in two steps: the child passes its changes up to the user context, and saving that one
    // writes them to the store. If the first step fails the second is not tried. The user sees the
    // error here, so callers only need to stop on false.
    platform::Error error;
    bool ok = child.save(&error);
    if (ok && contexts_ && contexts_->userContext()) ok = contexts_->userContext()->save(&error);
    if (!ok) {
        std::fprintf(stderr, "Error saving camera: %s\n", error.localizedDescription.c_str());
        showDatabaseError("database_error_saving_camera", error);
    }
    return ok;
}

bool CameraSettingsViewController::newCameraViewControllerDidFinishWithAction(NewCameraViewController& editor, int action) {
    auto camera = editor.customCamera();
    auto child = editor.managedObjectContext();
    if (!camera || !child) return false;
    auto userContext = contexts_ ? contexts_->userContext() : nullptr;
    // The camera as the user store holds it (before this save).
    auto saved = userContext && !camera->isInserted()
                     ? std::dynamic_pointer_cast<CustomCamera>(userContext->objectWithID(camera->objectID()))
                     : nullptr;
    // Must be read before the child is saved: the save carries the new name into this same user
    // object, and the old one would be lost.
    const std::string oldName = saved ? saved->model().value_or("") : std::string();
    switch (action) {
    case NewCameraViewController::DeleteAction: {
        // On failure it returns before the recents or the stored keys are changed, so they still
        // name a camera that exists.
        if (!saveChangesInManagedObjectContext(*child)) return false;
        removeRecentCameraIfExists(*camera);
        if (!oldName.empty()) replaceDeletedCameraInOtherKeys(oldName);
        changeDefaultCameraIfDeleted(*camera);
        reloadData();
        if (auto* table = tableView()) table->reloadData();
        return true;
    }
    case NewCameraViewController::SaveAction: {
        // Noted before the save and the reloads, then used to decide whether the stored choice has
        // to be written again.
        const bool wasChosen = selectedCamera_ && selectedCamera_->objectID() == camera->objectID();
        if (!saveChangesInManagedObjectContext(*child)) return false;
        auto inUser = userContext ? userContext->objectWithID(camera->objectID()) : nullptr;
        // Has to come before loadRecentCameras(), which finds user cameras by name. If "A" became
        // "B" and the list still said "A", the lookup would find nothing and the camera would drop
        // out of the recents.
        if (!oldName.empty()) renameCameraInOtherKeys(oldName, camera->model().value_or(""));
        loadRecentCameras();
        if (wasChosen && inUser) {
            // The new name is written first; then the delegate hears of it.
            setSelectedCamera(inUser);
            if (auto d = delegate()) {
                if (auto id = identifierOfCamera(*inUser); id && tableView()) d->tableViewDidSelectValue(*tableView(), std::any(*id));
            }
        }
        reloadData();
        if (auto* table = tableView()) table->reloadData();
        return true;
    }
    case NewCameraViewController::SelectAction: {
        // The camera as saved: edits not saved in the editor are dropped with its context.
        auto chosen = saved ? std::static_pointer_cast<platform::ManagedObject>(saved) : nullptr;
        // A camera that has not been saved cannot be chosen, since the stored name would lead to
        // nothing; false tells the editor so.
        if (!chosen) return false;
        setSelectedCamera(chosen);
        if (auto d = delegate()) {
            if (auto id = identifierOfCamera(*chosen); id && tableView()) d->tableViewDidSelectValue(*tableView(), std::any(*id));
        }
        if (auto* table = tableView()) table->reloadData();
        return true;
    }
    default: return false;
    }
}

// ---- Store changes -----------------------------------------------------------------------------

void CameraSettingsViewController::controllerWillChangeContent(platform::FetchedResultsController&) {}

void CameraSettingsViewController::controllerDidChangeContent(platform::FetchedResultsController&) {
    // Redraws the table in view, which during a search is the results table. The row methods read
    // the controller directly, so no other list needs updating for the user's cameras.
    if (auto table = activeTable()) table->reloadData();
}

}  // namespace skyvela
