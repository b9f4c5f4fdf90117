/*
 * Lets the user set the circle of confusion for depth of field, either typed in millimetres or
 * computed from camera, print size, viewing distance and eyesight. The main screen edits a working
 * copy, cocCalculator_, loaded from DofCocStore, and writes it back when its Done button accepts
 * the result. In computed mode its rows push a camera picker or one of the three small screens
 * defined here; these report through delegate callbacks, which update the working copy and reload
 * the tables. Lengths are held in metres throughout and turned into feet and inches at the text
 * fields.
 */
#include "calculators/dof/DofCalculateCoCViewController.h"

#include "calculators/frame/ClearOfTheNotch.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "calculators/cameras/CameraSettingsViewController.h"
#include "calculators/dof/DofCocStore.h"
#include "calculators/frame/CalculatorSettings.h"
#include "calculators/frame/CalculatorTableCell.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "photo/CameraValuesFormatter.h"
#include "photo/inputs/InputNumbers.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewCell.h"
#include "ui/ScreenSkyvela.h"
#include "ui/CommonText.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

std::string calc(const char* key) { return platform::localizedString(key, "Calculators"); }
bool imperialUnits() { return DistanceUnitsManager::sharedInstance().currentUnits() == 1; }

// Shared by the length fields here so that metric and imperial layouts differ just in frame and
// unit. unitKey is looked up in the common texts, not in the calculators' own table.
std::shared_ptr<KTTextFieldWithUnits> makeUnitField(platform::Rect frame, const char* unitKey, double fontSize) {
    auto f = KTTextFieldWithUnits::create(frame);
    f->units()->setText(common(unitKey));
    f->setFontSize(fontSize);
    return f;
}

// A missing field reads as empty text, which CocLengths::parse reports as no value, so callers
// need no null check of their own.
std::string fieldText(const KTTextFieldWithUnits* f) { return f ? f->valueField()->text() : std::string(); }

// "<field> lies between <minimum> and <maximum>." with lengths in the user's units.
std::string lengthRangeMessage(const std::string& field, double minimum, double maximum) {
    const CameraValuesFormatter f;
    const std::string format = calc("calculator_value_out_of_range");
    // If the placeholders cannot be filled, the raw format text is shown, so a refusal is never
    // silent.
    return platform::StringFormatter::format(format, {field, f.formatDistance(static_cast<float>(minimum), true, true),
                                                      f.formatDistance(static_cast<float>(maximum), true, true)})
        .value_or(format);
}

}  // namespace

// ---- Lengths ---------------------------------------------------------------------------------

std::pair<long, long> CocLengths::feetAndInches(double metres) {
    // Rounds to whole inches before splitting, so the inches part stays below 12. With 1.82 m,
    // 71.65 inches round to 72 and give 6 ft 0 in; splitting first would give 5 ft and 11.65 in,
    // which rounds to 5 ft 12 in. Callers filter out negative and non-finite lengths beforehand.
    const long inches = static_cast<long>(std::floor(metres / 0.0254 + 0.5));
    return {inches / 12, inches % 12};
}

// Either part may be fractional, and the inches may exceed 12: 5 ft 6 in gives 5.5 * 0.3048 =
// 1.6764 m, and 0 ft 18 in gives 1.5 ft, about 0.457 m.
double CocLengths::metresFromFeetAndInches(double feet, double inches) {
    return (feet + inches * 0.083333336) * 0.3048;
}

// Reads a whole typed number, or nothing when the text is empty or holds anything else. With a
// comma as the locale's separator "1,5" gives 1.5, while "1.5 m" gives no value. Sign and size are
// not judged here: "-2" and "1e308" both parse, so callers must check the range themselves.
std::optional<double> CocLengths::parse(const std::string& text) {
    std::string t = text;
    const std::string sep = platform::Locale::currentLocale().decimalSeparator();
    if (!sep.empty() && sep != ".") {
        // The separator may take several bytes, so its full length is replaced by one '.'; the
        // search can then go on at p + 1. strtod below expects '.', as in the C locale.
        for (std::size_t p = t.find(sep); p != std::string::npos; p = t.find(sep, p + 1)) t.replace(p, sep.size(), 1, '.');
    }
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    // Needed before strtod: on empty text it converts nothing and leaves end at the terminator,
    // which the check below would take for a valid 0.
    if (t.empty()) return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    // Anything left after the number, or no number at all, leaves end short of the terminator and
    // rejects the text as a whole.
    if (!end || *end != '\0') return std::nullopt;
    return v;
}

// ---- Eyesight --------------------------------------------------------------------------------

void DofEyeSightViewController::viewDidLoad() {
    CheckmarkTableViewController::viewDidLoad();
    setTitle(calc("dof_eye_sight"));
    navigationItem().setTitle(title());
    // The position in this list is the eyesight value itself: rows are compared with eyeSight_ and
    // the chosen row becomes the value handed to the delegate. Reordering the entries would change
    // what a stored value means.
    eyeSightOptions_ = {calc("dof_eye_sight_default_manufacturer_standard"), calc("dof_eye_sight_20_20_vision")};
}

std::shared_ptr<platform::TableViewCell> DofEyeSightViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    // Cells are reused, so both the text and the checkmark are set on every pass, including the
    // case without a checkmark; otherwise an old mark could stay on a recycled row.
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("dofEyeSightCell"));
    if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "dofEyeSightCell");
    const auto row = static_cast<std::size_t>(path.row);
    cell->textLabel()->setText(row < eyeSightOptions_.size() ? eyeSightOptions_[row] : std::string());
    cell->setAccessoryType(path.row == eyeSight_ ? platform::TableViewCellAccessoryType::Checkmark
                                                 : platform::TableViewCellAccessoryType::None);
    return cell;
}

void DofEyeSightViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    eyeSight_ = path.row == 0 ? 0 : 1;
    // Holds this screen until the method returns, since popping it may drop the last other
    // reference to it.
    auto keep = shared_from_this();
    // The value must travel as a long. The main screen tells an eyesight choice from a camera
    // choice by that type alone, so sending an int would be handled as a newly picked camera.
    if (auto d = delegate()) d->tableViewDidSelectValue(tv, std::any(static_cast<long>(eyeSight_)));
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---- Viewing distance ------------------------------------------------------------------------

void DofViewingDistanceViewController::loadView() {
    const platform::Rect app = ScreenSkyvela::appFrame();
    // Inside a navigation controller the bar takes part of the app frame, so the root view is made
    // that much shorter.
    const double bar = navigationController() ? platform::NavigationBar::kHeight : 0;
    auto root = platform::View::create({0, 0, app.width(), app.height() - bar});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
}

void DofViewingDistanceViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    setTitle(calc("dof_viewing_distance"));
    navigationItem().setTitle(title());
    // Captured weakly because this screen's navigation item holds the button; a strong capture
    // would make the screen keep itself alive.
    std::weak_ptr<DofViewingDistanceViewController> weak =
        std::static_pointer_cast<DofViewingDistanceViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doDone();
        }));
    const double w = view()->bounds().width();
    using platform::AutoresizingMask;
    const auto centred = AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleRightMargin;
    // Metric units get one field and leave subdistanceField_ null; imperial units get a feet field
    // and an inches field. The other methods tell the two layouts apart by that null pointer
    // rather than asking for the units again.
    if (!imperialUnits()) {
        distanceField_ = makeUnitField({(w - 175) / 2, 40, 175, 42}, "unit_abbr_m", 17);
        distanceField_->setAutoresizingMask(centred);
        view()->addSubview(distanceField_);
    } else {
        // The two fields sit in a box so that they stay centred as a pair: 133 + a gap of 14 + 133
        // = 280.
        auto box = platform::View::create({(w - 280) / 2, 40, 280, 42});
        box->setAutoresizingMask(centred);
        distanceField_ = makeUnitField({0, 0, 133, 42}, "unit_abbr_ft", 17);
        subdistanceField_ = makeUnitField({147, 0, 133, 42}, "unit_abbr_in", 17);
        box->addSubview(distanceField_);
        box->addSubview(subdistanceField_);
        view()->addSubview(box);
    }
    distanceField_->valueField()->becomeFirstResponder();
    refreshDistanceText();
}

void DofViewingDistanceViewController::refreshDistanceText() {
    if (!distanceField_) return;
    // A distance that cannot be shown appears as 0, which doDone treats as nothing entered, so it
    // leaves distance_ unchanged.
    if (distance_ < 0 || !std::isfinite(distance_)) {
        distanceField_->valueField()->setText("0");
        if (subdistanceField_) subdistanceField_->valueField()->setText("0");
        return;
    }
    if (!subdistanceField_) {
        distanceField_->valueField()->setText(InputNumbers::format(distance_, 2));
        return;
    }
    // Inches are shown rounded to whole numbers: 0.25 m is 9.84 inches and appears as 0 ft 10 in.
    const auto [feet, inches] = CocLengths::feetAndInches(distance_);
    distanceField_->valueField()->setText(std::to_string(feet));
    subdistanceField_->valueField()->setText(std::to_string(inches));
}

// Returns whether the screen closed. The length is taken from the fields and not from distance_,
// so an untouched screen hands back the length as displayed. In the imperial layout an unreadable
// field counts as 0 by itself: 6 ft with unreadable inches is still 6 ft.
bool DofViewingDistanceViewController::doDone() {
    const double first = CocLengths::parse(fieldText(distanceField_.get())).value_or(0);
    double value = first;
    if (subdistanceField_)
        value = CocLengths::metresFromFeetAndInches(first, CocLengths::parse(fieldText(subdistanceField_.get())).value_or(0));
    // 0 (or nothing readable) keeps the previous distance; a length outside what the store keeps
    // (negative, 1e308) is refused and named, and the screen stays.
    if (value != 0 && !DofCocStore::isViewingDistance(value)) {
        MessageView::showMessageWithTitle("", lengthRangeMessage(calc("dof_viewing_distance"), DofCocStore::kShortestViewingDistance,
                                                                 DofCocStore::kLongestViewingDistance),
                                          this);
        if (distanceField_) distanceField_->valueField()->becomeFirstResponder();
        return false;
    }
    // Narrowed to float after the range check, which has to see the full double; a typed 1e308
    // does not fit a float.
    if (value != 0) distance_ = static_cast<float>(value);
    auto keep = shared_from_this();
    // The delegate reads distance() from this screen during the call, so distance_ has to be set
    // first and the pop comes afterwards.
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, true);
    if (auto* nav = navigationController()) nav->popViewController(true);
    return true;
}

// ---- Print size ------------------------------------------------------------------------------

void DofMaxPrintSizeViewController::loadView() {
    const platform::Rect app = ScreenSkyvela::appFrame();
    const double bar = navigationController() ? platform::NavigationBar::kHeight : 0;
    auto root = platform::View::create({0, 0, app.width(), app.height() - bar});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
}

void DofMaxPrintSizeViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    // Repeated on each layout pass, as a rotation changes the space beside the table.
    if (tableView_) keepClearOfTheNotch(*tableView_);
}

void DofMaxPrintSizeViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    // Read once per loaded view, so the rows built later all use the same layout even if the unit
    // setting changes meanwhile.
    imperial_ = imperialUnits();
    setTitle(calc("dof_max_print_dimension"));
    navigationItem().setTitle(title());
    std::weak_ptr<DofMaxPrintSizeViewController> weak =
        std::static_pointer_cast<DofMaxPrintSizeViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doDone();
        }));
    tableView_ = SVTableView::create(view()->bounds());
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    auto self = std::static_pointer_cast<DofMaxPrintSizeViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    view()->addSubview(tableView_);
    tableView_->reloadData();
}

std::shared_ptr<platform::TableViewCell> DofMaxPrintSizeViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    // The clamp keeps the row within the three titles and the six entries of fields_, which are
    // indexed from it below.
    const int row = std::clamp(path.row, 0, 2);
    // A new cell is built each time instead of reusing one, because its text fields are tied to
    // this row through fields_ and through the row number captured in their handlers.
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "dofMaxPrintSizeCell");
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    static const char* const titles[] = {"size_width", "size_height", "size_diagonal"};
    cell->textLabel()->setText(calc(titles[row]));
    cell->textLabel()->setFont(platform::Font::systemFont(17));
    // The fields are placed in the content view at the row's size; the cell keeps them there.
    cell->setFrame({0, 0, tv.bounds().width(), 64});
    const double W = cell->contentView()->bounds().width();
    using platform::AutoresizingMask;
    const auto right = AutoresizingMask::FlexibleLeftMargin | AutoresizingMask::FlexibleTopMargin | AutoresizingMask::FlexibleBottomMargin;
    const double y = (64 - 42) / 2.0;
    std::shared_ptr<KTTextFieldWithUnits> main, sub;
    if (!imperial_) {
        main = makeUnitField({W - 175 - 17, y, 175, 42}, "unit_abbr_m", 15);
    } else {
        // The pair ends 17 points from the right edge: the first field starts at W - 297, the
        // second at W - 150 and is 133 wide. The metric field keeps the same margin.
        main = makeUnitField({W - 280 - 17, y, 133, 42}, "unit_abbr_ft", 15);
        sub = makeUnitField({W - 280 - 17 + 147, y, 133, 42}, "unit_abbr_in", 15);
    }
    std::weak_ptr<DofMaxPrintSizeViewController> weak =
        std::static_pointer_cast<DofMaxPrintSizeViewController>(shared_from_this());
    // In metric units sub is null and is skipped. Both fields of an imperial row report the same
    // row number, since they are read together as one length.
    for (auto& f : {main, sub}) {
        if (!f) continue;
        f->setAutoresizingMask(right);
        f->valueField()->addAction(platform::ControlEvents::EditingChanged, [weak, row](platform::Control&) {
            if (auto self = weak.lock()) self->textDidChange(row);
        });
        cell->contentView()->addSubview(f);
    }
    // Each row owns two neighbouring entries, the main field at row * 2 and the inches field after
    // it, so the height row uses 2 and 3. A null second entry marks the metric layout for
    // updateField and getMetersFromRow.
    fields_[row * 2] = main;
    fields_[row * 2 + 1] = sub;
    // The diagonal is not stored; it is worked out from the two sides whenever it is shown.
    const double value = row == 0 ? printWidth_ : (row == 1 ? printHeight_ : std::hypot(printWidth_, printHeight_));
    updateField(row, value);
    if (row == 0) main->valueField()->becomeFirstResponder();
    return cell;
}

// Writes a length into a row's fields without touching the stored sides. A row whose cell has not
// been built yet has no fields and is skipped; it takes its value from the sides when the cell is
// made.
void DofMaxPrintSizeViewController::updateField(int row, double metres) {
    auto& main = fields_[row * 2];
    auto& sub = fields_[row * 2 + 1];
    if (!main) return;
    // This also covers the NaN sides that an unusable diagonal leaves behind: both side rows then
    // show 0.
    if (metres < 0 || !std::isfinite(metres)) {
        main->valueField()->setText("0");
        if (sub) sub->valueField()->setText("0");
        return;
    }
    if (!sub) {
        main->valueField()->setText(InputNumbers::format(metres, 2));
        return;
    }
    const auto [feet, inches] = CocLengths::feetAndInches(metres);
    main->valueField()->setText(std::to_string(feet));
    sub->valueField()->setText(std::to_string(inches));
}

// Reads a row back in metres. Unreadable text counts as 0, so clearing a side sets it to 0, which
// Done then refuses, while clearing the diagonal takes the no-length path in textDidChange.
double DofMaxPrintSizeViewController::getMetersFromRow(int row) const {
    const double first = CocLengths::parse(fieldText(fields_[row * 2].get())).value_or(0);
    if (!fields_[row * 2 + 1]) return first;
    const double v = CocLengths::metresFromFeetAndInches(first, CocLengths::parse(fieldText(fields_[row * 2 + 1].get())).value_or(0));
    return std::isfinite(v) ? v : 0;
}

// Keeps the three rows consistent while the user types. A changed side leaves the other side alone
// and refreshes the diagonal; a changed diagonal replaces both sides. The row being typed in is
// never rewritten, so rounding cannot disturb a half-typed number.
void DofMaxPrintSizeViewController::textDidChange(int row) {
    // Remembered for doDone, which names the diagonal in its message when that was the last row
    // typed in.
    lastChangedRow_ = row;
    if (row == 0) {
        printWidth_ = static_cast<float>(getMetersFromRow(0));
        updateField(2, std::hypot(printWidth_, printHeight_));
    } else if (row == 1) {
        printHeight_ = static_cast<float>(getMetersFromRow(1));
        updateField(2, std::hypot(printWidth_, printHeight_));
    } else if (row == 2) {
        // A diagonal that is no length (negative, 0) gives no print, which Done refuses.
        const double d = getMetersFromRow(2);
        // A diagonal alone does not fix a shape, so a 3:2 print is assumed: with sides 3k and 2k,
        // d * d = 13 * k * k and the width is sqrt(9 * d * d / 13). A diagonal of 1.3 m gives
        // about 1.082 m by 0.721 m, whatever proportions were entered before.
        printWidth_ = d > 0 ? static_cast<float>(std::sqrt(9 * d * d / 13)) : std::numeric_limits<float>::quiet_NaN();
        printHeight_ = 2 * printWidth_ / 3;
        updateField(0, printWidth_);
        updateField(1, printHeight_);
    }
}

bool DofMaxPrintSizeViewController::doDone() {
    // A side outside what the store keeps (negative, 0, 1e308) is refused and named: the field
    // typed last (a diagonal sets both sides), and the screen stays.
    const bool widthOk = DofCocStore::isPrintSide(printWidth_), heightOk = DofCocStore::isPrintSide(printHeight_);
    if (!widthOk || !heightOk) {
        std::string message;
        // When both sides are out of range, the width is named first.
        int row = !widthOk ? 0 : 1;
        if (lastChangedRow_ == 2) {
            // The diagonals of the 3:2 prints whose sides lie in the range.
            row = 2;
            // In a 3:2 print the height is the shorter side and meets the lower limit first, while
            // the width meets the upper one. That is why the minimum is built from the height and
            // the maximum from the width.
            message = lengthRangeMessage(calc("size_diagonal"), std::hypot(1.5 * DofCocStore::kShortestPrintSide, DofCocStore::kShortestPrintSide),
                                         std::hypot(DofCocStore::kLongestPrintSide, DofCocStore::kLongestPrintSide * 2 / 3));
        } else {
            message = lengthRangeMessage(calc(row == 0 ? "size_width" : "size_height"), DofCocStore::kShortestPrintSide,
                                         DofCocStore::kLongestPrintSide);
        }
        MessageView::showMessageWithTitle("", message, this);
        // The row's cell may not have been built, in which case there is no field to return to.
        if (auto& field = fields_[row * 2]) field->valueField()->becomeFirstResponder();
        return false;
    }
    // Same order as on the viewing distance screen: stay alive, let the delegate read both sides,
    // then pop.
    auto keep = shared_from_this();
    if (auto d = delegate()) d->viewControllerDidCloseWithDone(*this, true);
    if (auto* nav = navigationController()) nav->popViewController(true);
    return true;
}

// ---- The circle-of-confusion screen --------------------------------------------------------

DofCalculateCoCViewController::DofCalculateCoCViewController() : cocCalculator_(DofCocStore::load()) {
    setTitle(common("camera_coc"));
    navigationItem().setTitle(title());
}

void DofCalculateCoCViewController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    platform::Analytics::shared().logEvent(
        "screen_view", {{"screen_name", platform::PlistValue(std::string("Advanced DoF Calculator: calculate CoC"))}});
    view()->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    std::weak_ptr<DofCalculateCoCViewController> weak =
        std::static_pointer_cast<DofCalculateCoCViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->doDone();
        }));
    // On a phone the values (a print's two sides with their units) need more than a third of
    // the row; the titles are short enough for the rest.
    tableView()->setLabelWidthPercentage(DevicePlatform::hasBigScreen() ? 0.7 : 0.6);
    tableView()->setBounces(false);
    tableView()->setSeparatorColor(uiColor(ColorConstants::panelColor()));
    // The camera's value is taken from the current camera setting on load, replacing whatever the
    // loaded conditions held; no current camera counts as 0. This precedes updateView because the
    // cells built there already show the result.
    const auto camera = CalculatorSettings::currentCamera(contexts_);
    cocCalculator_.setCameraCoc(camera ? camera->coc() : 0);
    const double h = SVTabBar::defaultHeight();
    tabBar_ = SVTabBar::create({0, view()->bounds().height() - h, view()->bounds().width(), h});
    tabBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth | platform::AutoresizingMask::FlexibleTopMargin);
    // The bar's single item works as a button that restores the default values, handled in
    // tabBarDidSelectItem.
    tabBar_->setItems({SVTabBarItem::create(std::nullopt, 0, calc("dof_load_default_values"))});
    tabBar_->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(std::static_pointer_cast<DofCalculateCoCViewController>(shared_from_this())));
    view()->addSubview(tabBar_);
    updateView();
}

void DofCalculateCoCViewController::viewWillLayoutSubviews() {
    SVTableViewController::viewWillLayoutSubviews();
    layoutCocViews();
}

// Divides the view between the main table, the results table if there is one, and the tab bar at
// the bottom. It runs on each layout pass and after updateView, so it has to give the same frames
// when repeated.
void DofCalculateCoCViewController::layoutCocViews() {
    if (!isViewLoaded() || !tableView()) return;
    const platform::Rect b = view()->bounds();
    const double barH = SVTabBar::defaultHeight();
    if (tabBar_) tabBar_->setFrame({0, b.height() - barH, b.width(), barH});
    if (resultsTable_) {
        const double g = DevicePlatform::supportsLandscape() ? 20 : 0;
        const int rows = tableView()->numberOfRowsInSection(0);
        // One row's height stands for all, which holds because the main table gives the same
        // height to each of its rows. The 64 applies when there is no row to measure.
        const double rowH = rows > 0 ? tableView()->rectForRowAtIndexPath({0, 0}).height() : 64;
        platform::Rect main = tableView()->frame();
        // The main table shrinks to its rows so the results can follow below: five rows of 64 make
        // 320, and with a gap of 20 and a table starting at 0 the results begin at 340.
        main.size.height = rows * rowH;
        tableView()->setFrame(main);
        // Its rows keep their texts clear of the notch themselves; the table spans the screen.
        resultsTable_->setFrame({0, main.maxY() + g, b.width(), std::max(0.0, b.height() - main.height() - barH - 2 * g)});
    } else {
        platform::Rect main = tableView()->frame();
        main.size.height = b.height() - barH - main.y();
        tableView()->setFrame(main);
    }
    keepClearOfTheNotch(*tableView());
}

// Gives the circle of confusion in use, typed or computed, or nothing when the conditions are
// unusable or the result is not positive. Both the displayed text and the check in doDone go
// through here, so a value shown as "--" cannot be stored.
std::optional<float> DofCalculateCoCViewController::currentCoc() {
    if (!DofCocStore::isUsable(cocCalculator_)) return std::nullopt;
    auto v = cocCalculator_.adjustedCoc();
    if (!v || !CalculatorSettings::isPositive(*v)) return std::nullopt;
    return v;
}

void DofCalculateCoCViewController::reloadTables() {
    // Without its view (let go on a memory warning) the screen shows what it holds when it loads.
    if (!tableView()) return;
    tableView()->reloadData();
    if (resultsTable_) resultsTable_->reloadData();
}

void DofCalculateCoCViewController::didReceiveMemoryWarning() {
    SVTableViewController::didReceiveMemoryWarning();
    // If the view survived, the results table is still on screen and stays. Otherwise the pointer
    // must be cleared, because updateView creates a results table only when it is null and the
    // next view would come up without one.
    if (isViewLoaded() || !resultsTable_) return;
    // The results table went with the view; the next view makes its own.
    resultsTable_->setDataSource({});
    resultsTable_->setTableDelegate({});
    resultsTable_.reset();
}

void DofCalculateCoCViewController::switchChanged() {
    // The mode changes at once, but the rows are rebuilt 0.1 s later: reloading replaces the cell
    // that carries the switch, and this method runs inside that switch's own event. The weak
    // reference covers a screen that is gone by then.
    cocCalculator_.setAutoCalculateCoc(switch_ && switch_->isOn());
    std::weak_ptr<DofCalculateCoCViewController> weak =
        std::static_pointer_cast<DofCalculateCoCViewController>(shared_from_this());
    platform::RunLoop::main().performAfterDelay(this, 0.1, [weak] {
        if (auto self = weak.lock()) self->updateView();
    });
}

void DofCalculateCoCViewController::updateView() {
    if (!tableView()) return;  // the next view is made up to date as it loads
    // Must come before layoutCocViews, which sizes the main table from its row count; that count
    // goes from 2 to 5 when computing is turned on.
    tableView()->reloadData();
    const bool computed = cocCalculator_.autoCalculateCoc();
    if (computed && !resultsTable_) {
        // Assigned before the data source is set, because the callbacks recognise this table by
        // comparing its address with resultsTable_; until then its requests would be answered as
        // the main table's.
        resultsTable_ = platform::TableView::create(view()->bounds());
        resultsTable_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        resultsTable_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
        resultsTable_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
        auto self = std::static_pointer_cast<DofCalculateCoCViewController>(shared_from_this());
        resultsTable_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
        resultsTable_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
        view()->addSubview(resultsTable_);
        resultsTable_->reloadData();
    } else if (!computed && resultsTable_) {
        // Detached before it is released, so the table cannot call back here once resultsTable_ no
        // longer identifies it.
        resultsTable_->setDataSource({});
        resultsTable_->setTableDelegate({});
        resultsTable_->removeFromSuperview();
        resultsTable_.reset();
    }
    layoutCocViews();
}

int DofCalculateCoCViewController::tableViewNumberOfRowsInSection(platform::TableView& tv, int) {
    // Both tables share this object as data source and delegate; anything that is not the results
    // table is treated as the main one.
    if (resultsTable_ && &tv == resultsTable_.get()) return 1;
    // Computed mode shows the switch, camera, print size, viewing distance and eyesight; typed
    // mode shows the switch and the input field. These counts go with the row numbers used when
    // building cells and handling taps.
    return cocCalculator_.autoCalculateCoc() ? 5 : 2;
}

std::optional<double> DofCalculateCoCViewController::tableViewHeightForRowAtIndexPath(platform::TableView& tv,
                                                                                     const platform::IndexPath&) {
    if (resultsTable_ && &tv == resultsTable_.get()) return 31.0;
    // The condition matches the one that picks the subtitle cell style below: two-line cells get
    // the taller rows, and one-line cells in phone landscape get 50.
    return DevicePlatform::hasBigScreen() || DevicePlatform::isPortrait() ? kRowHeight : 50.0;
}

std::shared_ptr<platform::TableViewCell> DofCalculateCoCViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    const auto coc = currentCoc();
    // Always three decimals (0.030), as the tables show it.
    const std::string cocText = coc ? InputNumbers::format(*coc, 3, 3) : std::string("--");
    if (resultsTable_ && &tv == resultsTable_.get()) {
        auto cell = CalculatorTableCell::create(platform::TableViewCellStyle::Value1, "cocCalculatorResultsTableCell");
        cell->setBackgroundColor(uiColor(ColorConstants::panelColor()));
        cell->textLabel()->setFont(platform::Font::systemFont(15));
        cell->textLabel()->setTextColor(uiColor(ColorConstants::tableTextColor()));
        cell->textLabel()->setText(common("camera_coc_section"));
        cell->detailTextLabel()->setFont(platform::Font::boldSystemFont(15));
        cell->detailTextLabel()->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        cell->detailTextLabel()->setAdjustsFontSizeToFitWidth(true);
        cell->detailTextLabel()->setMinimumScaleFactor(2.0 / 3.0);
        cell->detailTextLabel()->setText(cocText + " mm");
        cell->setUserInteractionEnabled(false);
        return cell;
    }
    if (path.row == 0) {
        auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Value1, "dofCalculateCocAutocalculateCell");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
        cell->textLabel()->setText(common("camera_coc_autocalculate"));
        // The switch outlives its cell and is moved into each new one, so its action is attached
        // once; creating it on every reload would add a new control each time.
        if (!switch_) {
            switch_ = KTSwitch::create();
            std::weak_ptr<DofCalculateCoCViewController> weak =
                std::static_pointer_cast<DofCalculateCoCViewController>(shared_from_this());
            switch_->addAction(platform::ControlEvents::ValueChanged, [weak](platform::Control&) {
                if (auto self = weak.lock()) self->switchChanged();
            });
        }
        // Set from the calculator on every build, so the switch also follows changes made
        // elsewhere, such as loading the defaults.
        switch_->setOn(cocCalculator_.autoCalculateCoc(), false);
        cell->setAccessoryView(switch_);
        return cell;
    }
    if (!cocCalculator_.autoCalculateCoc()) {
        auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "dofCalculateCocInputCell");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
        cell->textLabel()->setText(common(DevicePlatform::supportsLandscape() ? "camera_coc_section" : "camera_coc"));
        // The cell is given its final size before the field is placed, because the field's
        // position is measured from the content view's right edge and middle.
        const double rowH = tableViewHeightForRowAtIndexPath(tv, path).value_or(kRowHeight);
        cell->setFrame({0, 0, tv.bounds().width(), rowH});
        const double W = cell->contentView()->bounds().width();
        cocTextField_ = KTTextFieldWithUnits::create({W - 17 - 140, (rowH - 42) / 2, 140, 42});
        cocTextField_->units()->setText(common("unit_abbr_mm"));
        cocTextField_->setFontSize(15);
        cocTextField_->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin);
        cocTextField_->valueField()->setDelegate(
            std::static_pointer_cast<platform::TextFieldDelegate>(std::static_pointer_cast<DofCalculateCoCViewController>(shared_from_this())));
        // A value that was refused comes back as "--". That text does not parse, so ending the
        // editing with it still in place counts as unreadable.
        cocTextField_->valueField()->setText(cocText);
        cell->contentView()->addSubview(cocTextField_);
        return cell;
    }
    // In computed mode there is no input row. Reading, ending and checking the typed value all
    // test this pointer, so it must not keep a field from an earlier typed mode.
    if (cocTextField_) {
        cocTextField_->valueField()->setDelegate({});
        cocTextField_.reset();
    }
    const bool subtitle = DevicePlatform::hasBigScreen() || DevicePlatform::isPortrait();
    auto cell = SVTableViewCell::create(subtitle ? platform::TableViewCellStyle::Subtitle : platform::TableViewCellStyle::Value1,
                                        "dofCalculateCocCell");
    cell->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    cell->setShowDisclosureIndicator(true);
    std::string title, value;
    // The row numbers here must match those in tableViewDidSelectRowAtIndexPath, where the same
    // row opens the screen that changes the value shown.
    switch (path.row) {
        case 1:
            title = common("settings_camera_model_field");
            value = AbstractCamera::currentCameraModel().value_or("");
            break;
        case 2:
            title = calc("dof_max_print_dimension");
            value = formatter_.formatSizeWithWidth(cocCalculator_.printWidth(), cocCalculator_.printHeight());
            break;
        case 3:
            title = calc("dof_viewing_distance");
            value = formatter_.formatDistance(cocCalculator_.viewingDistance());
            break;
        default:
            title = calc("dof_eye_sight");
            value = cocCalculator_.eyesightString();
            break;
    }
    cell->textLabel()->setText(title);
    // The detail label is fetched as a pointer and may be absent, so it is tested before use.
    if (auto* detail = cell->detailTextLabel()) {
        detail->setText(value);
        detail->setTextColor(uiColor(ColorConstants::skyvelaYellow()));
        detail->setFont(platform::Font::systemFont(18));
    }
    return cell;
}

void DofCalculateCoCViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& path) {
    if (resultsTable_ && &tv == resultsTable_.get()) return;
    // Ending the editing first makes the field report its text, so a typed value is taken over
    // before anything else happens.
    if (cocTextField_ && cocTextField_->valueField()->isEditing()) cocTextField_->valueField()->resignFirstResponder();
    // Row 0 holds just the switch, and in typed mode no row opens another screen.
    if (!cocCalculator_.autoCalculateCoc() || path.row == 0) return;
    auto* nav = navigationController();
    if (!nav) return;
    auto self = std::static_pointer_cast<DofCalculateCoCViewController>(shared_from_this());
    switch (path.row) {
        case 1: {
            // The camera picker and the eyesight screen answer through tableViewDidSelectValue,
            // the print and distance screens through viewControllerDidCloseWithDone; the delegate
            // type set here decides which one is called.
            auto picker = CameraSettingsViewController::create();
            picker->setDelegate(std::static_pointer_cast<CheckmarkTableViewControllerDelegate>(self));
            if (contexts_) picker->setManagedObjectContexts(contexts_);
            nav->pushViewController(picker, true);
            break;
        }
        case 2: {
            auto screen = DofMaxPrintSizeViewController::create(cocCalculator_.printWidth(), cocCalculator_.printHeight());
            screen->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(self));
            nav->pushViewController(screen, true);
            break;
        }
        case 3: {
            auto screen = DofViewingDistanceViewController::create(cocCalculator_.viewingDistance());
            screen->setDelegate(std::static_pointer_cast<SVViewControllerDelegate>(self));
            nav->pushViewController(screen, true);
            break;
        }
        default: {
            auto screen = DofEyeSightViewController::create(cocCalculator_.eyesight());
            screen->setDelegate(std::static_pointer_cast<CheckmarkTableViewControllerDelegate>(self));
            nav->pushViewController(screen, true);
            break;
        }
    }
}

void DofCalculateCoCViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    // A long means eyesight and anything else is taken as the camera picker. Another picker using
    // this callback would need a type that can be told apart from both.
    if (const long* v = std::any_cast<long>(&value)) {
        cocCalculator_.setEyesight(static_cast<int>(*v));
    } else {
        // The camera picker chose a camera: its circle of confusion is the new base.
        const auto camera = CalculatorSettings::currentCamera(contexts_);
        cocCalculator_.setCameraCoc(camera ? camera->coc() : 0);
    }
    reloadTables();
}

void DofCalculateCoCViewController::viewControllerDidCloseWithDone(platform::ViewController& controller, bool) {
    // The sender is recognised by its class, and its values are read while it is still on screen.
    // An unknown controller changes nothing and merely causes a reload.
    if (auto* distance = dynamic_cast<DofViewingDistanceViewController*>(&controller)) {
        cocCalculator_.setViewingDistance(distance->distance());
    } else if (auto* print = dynamic_cast<DofMaxPrintSizeViewController*>(&controller)) {
        cocCalculator_.setPrintWidth(print->printWidth());
        cocCalculator_.setPrintHeight(print->printHeight());
    }
    reloadTables();
}

void DofCalculateCoCViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem&) {
    const auto camera = CalculatorSettings::currentCamera(contexts_);
    // A fresh calculator drops the entered conditions and the camera's value with them, so the
    // latter has to be set again. Nothing is stored until Done.
    cocCalculator_ = CocCalculator();
    cocCalculator_.setCameraCoc(camera ? camera->coc() : 0);
    updateView();
    // updateView reloads the results table only when it creates it; one that was already there is
    // refreshed here.
    reloadTables();
    // Cleared so that the item behaves as a button and does not stay marked as the active tab.
    bar.setActiveItem(nullptr);
}

void DofCalculateCoCViewController::showCocValueError() {
    platform::ViewController* presenter = navigationController();
    MessageView::showMessageWithTitle("", calc("coc_error"), presenter ? presenter : this);
}

// Takes the typed text into the calculator. Unreadable text shows the error and is stored as 0,
// which makes currentCoc empty instead of leaving the previous value in force. A readable 0 or
// negative number passes without a message here and is stopped by doDone.
void DofCalculateCoCViewController::readTypedValue() {
    if (!cocTextField_) return;
    const auto v = CocLengths::parse(cocTextField_->valueField()->text());
    if (!v) showCocValueError();
    cocCalculator_.setAdjustedCoc(static_cast<float>(v.value_or(0)));
}

void DofCalculateCoCViewController::textFieldDidEndEditing(platform::TextField&) { readTypedValue(); }

bool DofCalculateCoCViewController::textFieldShouldReturn(platform::TextField& field) {
    // Return ends the editing, and the value is read in textFieldDidEndEditing, the same path as
    // for a tap elsewhere.
    field.resignFirstResponder();
    return false;
}

// Returns whether there was any editing to end. The touch handlers use this to consume a tap that
// only closed the keyboard and to pass other taps on.
bool DofCalculateCoCViewController::endTyping() {
    if (!cocTextField_ || !cocTextField_->valueField()->isEditing()) return false;
    cocTextField_->valueField()->resignFirstResponder();
    return true;
}

bool DofCalculateCoCViewController::customTableViewDidTouchBackground(SVTableView&) { return endTyping(); }

void DofCalculateCoCViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event& event) {
    if (!endTyping()) SVTableViewController::touchesBegan(touches, event);
}

// Saves and closes when there is a positive value, otherwise keeps the screen open and returns
// false. A field still being edited has to be read first, or the check would judge the value from
// before the typing.
bool DofCalculateCoCViewController::doDone() {
    if (!cocCalculator_.autoCalculateCoc() && cocTextField_ && cocTextField_->valueField()->isEditing()) {
        // Ends the editing, which reads the value (and says so when it cannot).
        cocTextField_->valueField()->resignFirstResponder();
        if (!currentCoc()) {
            // Avoids a second message. For "abc" the reading has already shown the error, so a
            // presented controller is found and nothing is added; for "0" the reading was silent,
            // so the error is shown here.
            if (!presentedViewController() && !(navigationController() && navigationController()->presentedViewController()))
                showCocValueError();
            return false;
        }
    }
    // Neither a typed value nor conditions that give no positive value are stored.
    if (!currentCoc()) {
        showCocValueError();
        return false;
    }
    DofCocStore::save(cocCalculator_);
    if (auto* nav = navigationController()) nav->popViewController(true);
    return true;
}

}  // namespace skyvela
