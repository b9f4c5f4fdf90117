#include "calculators/cameras/NewCameraViewController.h"

#include "calculators/frame/ClearOfTheNotch.h"

#include <cmath>

#include "core/geo/ColorConstants.h"
#include "photo/ApertureManager.h"
#include "photo/CameraValueRange.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormatter.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "ui/CommonText.h"
#include "ui/MessageView.h"
#include "ui/ScreenSkyvela.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/UIColor.h"
#include "ui/ViewSkyvela.h"

namespace skyvela {

namespace {

double keyboardHeight(const platform::Notification& n) {
    auto it = n.userInfo.find(platform::Window::kKeyboardFrameEndKey);
    if (it == n.userInfo.end()) return 0;
    const auto* h = it->second.valueForKey("height");
    return h ? h->doubleValue() : 0;
}

// A message of the strings table with its %@ filled in.
std::string formattedMessage(const char* key, const std::vector<std::string>& values) {
    const std::string format = common(key);
    return platform::StringFormatter::format(format, std::vector<platform::FormatArgument>(values.begin(), values.end()))
        .value_or(format);
}

constexpr double kFieldWidth = 140;
constexpr double kRightMargin = 17;

}  // namespace

std::shared_ptr<NewCameraViewController> NewCameraViewController::create(
    std::shared_ptr<CustomCamera> camera, std::shared_ptr<platform::ManagedObjectContext> context) {
    return platform::makeShared<NewCameraViewController>(std::move(camera), std::move(context));
}

NewCameraViewController::NewCameraViewController(std::shared_ptr<CustomCamera> camera,
                                                 std::shared_ptr<platform::ManagedObjectContext> context)
    : customCamera_(std::move(camera)), context_(std::move(context)) {
    setTitle(common("camera_user_defined"));
    navigationItem().setTitle(title());
    if (customCamera_ && !customCamera_->isInserted()) {
        // A stored number outside a camera's range (an older version took any) is no value, as
        // every reader takes it: the form asks for it again.
        auto& c = *customCamera_;
        if (c.sensorWidth() && !cameraValueInRange(CameraValueKind::SensorWidth, c.sensorWidth())) c.setSensorWidth(std::nullopt);
        if (c.sensorHeight() && !cameraValueInRange(CameraValueKind::SensorHeight, c.sensorHeight())) c.setSensorHeight(std::nullopt);
        if (c.megapixels() && !cameraValueInRange(CameraValueKind::Megapixels, c.megapixels())) c.setMegapixels(std::nullopt);
        if (c.coc() && !cameraValueInRange(CameraValueKind::Coc, c.coc())) c.setCoc(std::nullopt);
        if (c.focalLength() && !cameraValueInRange(CameraValueKind::FocalLength, c.focalLength())) c.setFocalLength(std::nullopt);
        if (c.aperture() && !cameraValueInRange(CameraValueKind::Aperture, c.aperture())) c.setAperture(std::nullopt);
        autoCalculateCoc_ = !customCamera_->coc().has_value();
        hasFixedAperture_ = customCamera_->aperture().has_value();
        hasFixedFocalLength_ = customCamera_->focalLength().has_value();
        isFilmCamera_ = customCamera_->isFilm().value_or(false);
    }
    formatter_.setNumberStyle(platform::NumberFormatter::Style::Decimal);
    formatter_.setRoundingMode(platform::NumberFormatter::RoundingMode::HalfUp);
    formatter_.setRoundingIncrement(0.00005);
    formatter_.setMinimumIntegerDigits(1);
    formatter_.setUsesGroupingSeparator(false);
    stops_ = ApertureManager::sharedInstance().stops();
}

double NewCameraViewController::tabBarHeight() const { return tabBar_ ? tabBar_->frame().height() : 0; }

void NewCameraViewController::loadView() {
    const platform::Rect app = ScreenSkyvela::appFrame();
    auto root = platform::View::create({0, 0, app.width(), app.height() - platform::NavigationBar::kHeight});
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setView(root);
    const platform::Rect b = root->bounds();
    if (customCamera_ && !customCamera_->isInserted()) {
        const double h = SVTabBar::defaultHeight();
        tabBar_ = SVTabBar::create({0, b.height() - h, b.width(), h});
        tabBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth |
                                     platform::AutoresizingMask::FlexibleTopMargin);
        auto del = SVTabBarItem::create(std::nullopt, 0, common("delete"));
        del->titleLabel()->setTextColor(uiColor(ColorConstants::skyvelaRed()));
        del->setNormalColor(uiColor(ColorConstants::skyvelaRed()));
        auto sel = SVTabBarItem::create(std::nullopt, 1, common("select"));
        tabBar_->setItems({del, sel});
        tabBar_->setDelegate(std::static_pointer_cast<NewCameraViewController>(shared_from_this()));
        root->addSubview(tabBar_);
    }
    tableView_ = SVTableView::create({0, 0, b.width(), b.height() - tabBarHeight()});
    tableView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    auto self = std::static_pointer_cast<NewCameraViewController>(shared_from_this());
    tableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    tableView_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    root->addSubview(tableView_);
    buildForm();
}

void NewCameraViewController::viewDidLayoutSubviews() {
    platform::ViewController::viewDidLayoutSubviews();
    if (tableView_) keepClearOfTheNotch(*tableView_);
}

void NewCameraViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    auto weak = std::weak_ptr<NewCameraViewController>(std::static_pointer_cast<NewCameraViewController>(shared_from_this()));
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Save, [weak](platform::BarButtonItem&) {
            if (auto self = weak.lock()) self->saveCamera();
        }));
}

std::shared_ptr<SVTableViewCell> NewCameraViewController::plainCell(const std::string& title) {
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default);
    cell->setFrame({0, 0, view()->bounds().width(), 64});
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(platform::Font::systemFont(17));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    return cell;
}

std::shared_ptr<KTTextFieldWithUnits> NewCameraViewController::numberField(double w, const std::string& units) {
    auto field = KTTextFieldWithUnits::create({w - kFieldWidth - kRightMargin, 11, kFieldWidth, 42});
    field->setFontSize(15);
    field->units()->setText(units);
    field->valueField()->setKeyboardType(platform::KeyboardType::DecimalPad);
    field->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin);
    field->valueField()->setDelegate(std::static_pointer_cast<NewCameraViewController>(shared_from_this()));
    takeValueAsTyped(*field->valueField());
    return field;
}

void NewCameraViewController::takeValueAsTyped(platform::TextField& field) {
    // Each keystroke goes to the camera: what was typed stays when the field's row is scrolled
    // away (which takes the keyboard from it) before its editing ends.
    std::weak_ptr<NewCameraViewController> weak = std::static_pointer_cast<NewCameraViewController>(shared_from_this());
    field.addAction(platform::ControlEvents::EditingChanged, [weak](platform::Control& c) {
        if (auto self = weak.lock()) self->applyTypedValue(static_cast<platform::TextField&>(c));
    });
}

std::string NewCameraViewController::formatted(double value, int minFraction, int maxFraction) const {
    platform::NumberFormatter f = formatter_;
    f.setMinimumFractionDigits(minFraction);
    f.setMaximumFractionDigits(maxFraction);
    return f.stringFromNumber(value);
}

std::optional<double> NewCameraViewController::parsed(const KTTextFieldWithUnits* field) const {
    if (!field) return std::nullopt;
    // A number too large for a double is kept as infinite: the check before saving names the range.
    auto v = formatter_.numberFromString(field->valueField()->text());
    if (!v || std::isnan(*v)) return std::nullopt;
    return v;
}

void NewCameraViewController::buildForm() {
    const double w = view()->bounds().width();
    auto self = std::static_pointer_cast<NewCameraViewController>(shared_from_this());
    cells_.assign(4, {});
    const auto& cam = *customCamera_;

    // Name.
    auto nameCell = plainCell("");
    cameraNameTextField_ = KTRoundedTextField::create({17, 11, w - 34, 42}, {14, 0, w - 54, 42});
    cameraNameTextField_->setFont(platform::Font::boldSystemFont(15));
    cameraNameTextField_->setTextColor(platform::Color(1, 1, 1));
    cameraNameTextField_->setPlaceholder(common("camera_model_name"));
    cameraNameTextField_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    cameraNameTextField_->textField()->setAutocorrectionEnabled(false);
    cameraNameTextField_->textField()->setEnablesReturnKeyAutomatically(true);
    cameraNameTextField_->textField()->setText(cam.model().value_or(""));
    cameraNameTextField_->textField()->setDelegate(self);
    takeValueAsTyped(*cameraNameTextField_->textField());
    nameCell->contentView()->addSubview(cameraNameTextField_);
    cells_[0].push_back(nameCell);

    // Sensor.
    auto widthCell = plainCell(common("camera_sensor_width"));
    sensorWidthTextField_ = numberField(w, common("unit_abbr_mm"));
    if (cam.sensorWidth()) sensorWidthTextField_->valueField()->setText(formatted(*cam.sensorWidth(), 1, 1));
    widthCell->contentView()->addSubview(sensorWidthTextField_);
    auto heightCell = plainCell(common("camera_sensor_height"));
    sensorHeightTextField_ = numberField(w, common("unit_abbr_mm"));
    if (cam.sensorHeight()) sensorHeightTextField_->valueField()->setText(formatted(*cam.sensorHeight(), 1, 1));
    heightCell->contentView()->addSubview(sensorHeightTextField_);
    auto cropCell = plainCell(common("camera_sensor_crop_factor"));
    cropFactorLabel_ = platform::Label::create(platform::Rect{w - kFieldWidth - kRightMargin, 0, kFieldWidth, 64});
    cropFactorLabel_->setFont(platform::Font::boldSystemFont(15));
    cropFactorLabel_->setTextAlignment(platform::TextAlignment::Right);
    cropFactorLabel_->setTextColor(platform::Color(1, 1, 1));
    cropFactorLabel_->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin);
    cropFactorLabel_->setText("--");
    cropCell->contentView()->addSubview(cropFactorLabel_);
    auto filmCell = plainCell(common("camera_film"));
    filmCameraSwitch_ = KTSwitch::create();
    filmCameraSwitch_->setOn(isFilmCamera_, false);
    filmCell->setAccessoryView(filmCameraSwitch_);
    auto mpxCell = plainCell(common("camera_sensor_megapixels"));
    megapixelsTextField_ = numberField(w, common("unit_abbr_megapixels"));
    if (cam.megapixels()) megapixelsTextField_->valueField()->setText(formatted(*cam.megapixels(), 1, 1));
    mpxCell->contentView()->addSubview(megapixelsTextField_);
    cells_[1] = {widthCell, heightCell, cropCell, filmCell, mpxCell};

    // Circle of confusion.
    auto autoCell = plainCell(common("camera_coc_autocalculate"));
    autocalculateCocSwitch_ = KTSwitch::create();
    autocalculateCocSwitch_->setOn(autoCalculateCoc_, false);
    autoCell->setAccessoryView(autocalculateCocSwitch_);
    auto cocCell = plainCell(common("camera_coc"));
    cells_[2] = {autoCell, cocCell};

    // Fixed lens.
    auto fixedFocalCell = plainCell(common("camera_fixed_focal_length"));
    fixedFocalLengthSwitch_ = KTSwitch::create();
    fixedFocalLengthSwitch_->setOn(hasFixedFocalLength_, false);
    fixedFocalCell->setAccessoryView(fixedFocalLengthSwitch_);
    auto focalCell = plainCell(platform::localizedString("focal_length", "Calculators"));
    focalLengthTextField_ = numberField(w, common("unit_abbr_mm"));
    if (cam.focalLength()) focalLengthTextField_->valueField()->setText(formatted(*cam.focalLength(), 0, 2));
    focalCell->contentView()->addSubview(focalLengthTextField_);
    auto fixedApertureCell = plainCell(common("camera_fixed_aperture"));
    fixedApertureSwitch_ = KTSwitch::create();
    fixedApertureSwitch_->setOn(hasFixedAperture_, false);
    fixedApertureCell->setAccessoryView(fixedApertureSwitch_);
    auto pickerCell = plainCell("");
    aperturePickerView_ = platform::PickerView::create({0, 0, w, 216});
    aperturePickerView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    aperturePickerView_->setFont(platform::Font::boldSystemFont(20));
    aperturePickerView_->setTextColor(platform::Color(1, 1, 1));
    pickerHeight_ = static_cast<int>(aperturePickerView_->frame().height());
    pickerCell->setFrame({0, 0, w, static_cast<double>(pickerHeight_)});
    aperturePickerView_->setDataSource(self);
    aperturePickerView_->setDelegate(self);
    pickerCell->contentView()->addSubview(aperturePickerView_);
    if (cam.aperture()) {
        const Aperture stop = ApertureManager::sharedInstance().apertureForStop(*cam.aperture());
        for (std::size_t i = 0; i < stops_.size(); ++i)
            if (stops_[i] == stop) aperturePickerView_->selectRow(static_cast<int>(i), 0, false);
    } else if (hasFixedAperture_ && !stops_.empty()) {
        customCamera_->setAperture(stops_[aperturePickerView_->selectedRowInComponent(0)].fstop());
    }
    cells_[3] = {fixedFocalCell, focalCell, fixedApertureCell, pickerCell};

    for (auto* sw : {filmCameraSwitch_.get(), autocalculateCocSwitch_.get(), fixedFocalLengthSwitch_.get(),
                     fixedApertureSwitch_.get()}) {
        std::weak_ptr<NewCameraViewController> weak = self;
        sw->addAction(platform::ControlEvents::ValueChanged, [weak](platform::Control& c) {
            if (auto s = weak.lock()) s->switchChanged(static_cast<KTSwitch&>(c));
        });
    }
    setInputTypeOfCocCell(autoCalculateCoc_);
    recalculateCocAndCrop();
    refreshEnabledRows();
}

void NewCameraViewController::dropForm() {
    cells_.clear();
    cameraNameTextField_.reset();
    sensorWidthTextField_.reset();
    sensorHeightTextField_.reset();
    cropFactorLabel_.reset();
    autocalculateCocSwitch_.reset();
    cocTextField_.reset();
    cocLabel_.reset();
    megapixelsTextField_.reset();
    filmCameraSwitch_.reset();
    fixedFocalLengthSwitch_.reset();
    fixedApertureSwitch_.reset();
    focalLengthTextField_.reset();
    aperturePickerView_.reset();
    tabBar_.reset();
    tableView_.reset();
}

void NewCameraViewController::setInputTypeOfCocCell(bool automatic) {
    if (cells_.size() < 3) return;
    auto& cell = cells_[2][1];
    const double w = view()->bounds().width();
    if (automatic) {
        if (cocTextField_) cocTextField_->removeFromSuperview();
        cocTextField_.reset();
        if (!cocLabel_) {
            cocLabel_ = platform::Label::create(platform::Rect{w - kFieldWidth - kRightMargin, 0, kFieldWidth, 64});
            cocLabel_->setFont(platform::Font::boldSystemFont(15));
            cocLabel_->setTextAlignment(platform::TextAlignment::Right);
            cocLabel_->setTextColor(platform::Color(1, 1, 1));
            cocLabel_->setAutoresizingMask(platform::AutoresizingMask::FlexibleLeftMargin);
            cell->contentView()->addSubview(cocLabel_);
        }
        const auto& cam = *customCamera_;
        cocLabel_->setText(cam.coc() && sensorIsSized() ? formatted(*cam.coc(), 3, 3) + " mm" : std::string("-- mm"));
    } else {
        if (cocLabel_) cocLabel_->removeFromSuperview();
        cocLabel_.reset();
        if (!cocTextField_) {
            cocTextField_ = numberField(w, "mm");
            cell->contentView()->addSubview(cocTextField_);
        }
        const auto coc = customCamera_->coc();
        cocTextField_->valueField()->setText(coc ? formatted(*coc, 3, 3) : std::string());
    }
}

void NewCameraViewController::refreshEnabledRows() {
    if (cells_.size() < 4) return;
    cells_[1][4]->setDisabled(isFilmCamera_);
    if (megapixelsTextField_) megapixelsTextField_->setUserInteractionEnabled(!isFilmCamera_);
    cells_[3][1]->setDisabled(!hasFixedFocalLength_);
    if (focalLengthTextField_) focalLengthTextField_->setUserInteractionEnabled(hasFixedFocalLength_);
    cells_[3][3]->setDisabled(!hasFixedAperture_);
    if (aperturePickerView_) aperturePickerView_->setUserInteractionEnabled(hasFixedAperture_);
}

bool NewCameraViewController::sensorIsSized() const {
    return cameraValueInRange(CameraValueKind::SensorWidth, customCamera_->sensorWidth()) &&
           cameraValueInRange(CameraValueKind::SensorHeight, customCamera_->sensorHeight());
}

void NewCameraViewController::recalculateCocAndCrop() {
    auto& cam = *customCamera_;
    const bool sized = sensorIsSized();
    if (cropFactorLabel_) cropFactorLabel_->setText(sized ? formatted(cam.cropFactor(), 1, 1) : std::string("--"));
    if (!autoCalculateCoc_) return;
    if (sized) {
        const double coc = cam.calculateCocValue();
        cam.setCoc(coc);
        if (cocLabel_) cocLabel_->setText(formatted(coc, 3, 3) + " mm");
    } else if (cocLabel_) {
        cocLabel_->setText("-- mm");
    }
}

void NewCameraViewController::switchChanged(KTSwitch& sender) {
    auto& cam = *customCamera_;
    if (&sender == autocalculateCocSwitch_.get()) {
        autoCalculateCoc_ = sender.isOn();
        setInputTypeOfCocCell(autoCalculateCoc_);
        recalculateCocAndCrop();
    } else if (&sender == filmCameraSwitch_.get()) {
        isFilmCamera_ = sender.isOn();
        if (isFilmCamera_) {
            cam.setIsFilm(true);
            cam.setMegapixels(std::nullopt);
        } else {
            cam.setIsFilm(std::nullopt);
            cam.setMegapixels(parsed(megapixelsTextField_.get()));
        }
    } else if (&sender == fixedFocalLengthSwitch_.get()) {
        hasFixedFocalLength_ = sender.isOn();
        cam.setFocalLength(hasFixedFocalLength_ ? parsed(focalLengthTextField_.get()) : std::nullopt);
    } else if (&sender == fixedApertureSwitch_.get()) {
        hasFixedAperture_ = sender.isOn();
        if (hasFixedAperture_ && aperturePickerView_ && !stops_.empty())
            cam.setAperture(stops_[aperturePickerView_->selectedRowInComponent(0)].fstop());
        else
            cam.setAperture(std::nullopt);
    }
    refreshEnabledRows();
}

// ---- Table -------------------------------------------------------------------------------------

int NewCameraViewController::tableViewNumberOfRowsInSection(platform::TableView&, int section) {
    static constexpr int rows[4] = {1, 5, 2, 4};
    return section >= 0 && section < 4 ? rows[section] : 0;
}

std::shared_ptr<platform::TableViewCell> NewCameraViewController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& path) {
    if (path.section < 0 || path.section >= static_cast<int>(cells_.size())) return SVTableViewCell::create(platform::TableViewCellStyle::Default);
    const auto& rows = cells_[path.section];
    if (path.row < 0 || path.row >= static_cast<int>(rows.size())) return SVTableViewCell::create(platform::TableViewCellStyle::Default);
    // The controls were placed at the row's width and keep their margins as the table resizes.
    return rows[path.row];
}

std::optional<double> NewCameraViewController::tableViewHeightForRowAtIndexPath(platform::TableView&,
                                                                               const platform::IndexPath& path) {
    if (path.section == 3 && path.row == 3) return pickerHeight_;
    return 64;
}

std::optional<double> NewCameraViewController::tableViewHeightForHeaderInSection(platform::TableView&, int section) {
    return section == 0 ? 0 : 32;
}

std::shared_ptr<platform::View> NewCameraViewController::tableViewViewForHeaderInSection(platform::TableView&, int section) {
    static constexpr const char* titles[4] = {nullptr, "camera_sensor_section", "camera_coc_section", "camera_other_section"};
    if (section <= 0 || section > 3 || !tableView_) return nullptr;
    auto header = tableView_->tableViewSectionHeaderForHeight(32);
    header->titleLabel()->setText(common(titles[section]));
    return header;
}

void NewCameraViewController::tableViewDidSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
    if (isViewLoaded()) ViewSkyvela::findAndResignFirstResponder(*view());
}

// ---- Typing ------------------------------------------------------------------------------------

std::optional<platform::IndexPath> NewCameraViewController::rowOfField(const platform::Responder* field) const {
    const std::pair<const platform::Responder*, platform::IndexPath> rows[] = {
        {cameraNameTextField_ ? cameraNameTextField_->textField().get() : nullptr, {0, 0}},
        {sensorWidthTextField_ ? sensorWidthTextField_->valueField().get() : nullptr, {1, 0}},
        {sensorHeightTextField_ ? sensorHeightTextField_->valueField().get() : nullptr, {1, 1}},
        {megapixelsTextField_ ? megapixelsTextField_->valueField().get() : nullptr, {1, 4}},
        {cocTextField_ ? cocTextField_->valueField().get() : nullptr, {2, 1}},
        {focalLengthTextField_ ? focalLengthTextField_->valueField().get() : nullptr, {3, 1}},
    };
    for (const auto& [f, path] : rows)
        if (f && f == field) return path;
    return std::nullopt;
}

void NewCameraViewController::textFieldDidBeginEditing(platform::TextField& f) {
    // The row of the field being edited is the one to keep in sight above the keyboard.
    if (auto row = rowOfField(&f)) currentTextViewIndexPath_ = *row;
    // With the keyboard already up (from one field to the next) no new notice comes.
    if (auto* w = view()->window(); w && w->isKeyboardVisible()) keepEditedRowInSight();
}

void NewCameraViewController::textFieldDidEndEditing(platform::TextField& f) { applyTypedValue(f); }

void NewCameraViewController::applyTypedValue(platform::TextField& f) {
    auto& cam = *customCamera_;
    if (cameraNameTextField_ && &f == cameraNameTextField_->textField().get()) {
        cam.setModel(f.text());
    } else if (sensorWidthTextField_ && &f == sensorWidthTextField_->valueField().get()) {
        cam.setSensorWidth(parsed(sensorWidthTextField_.get()));
        recalculateCocAndCrop();
    } else if (sensorHeightTextField_ && &f == sensorHeightTextField_->valueField().get()) {
        cam.setSensorHeight(parsed(sensorHeightTextField_.get()));
        recalculateCocAndCrop();
    } else if (cocTextField_ && &f == cocTextField_->valueField().get()) {
        cam.setCoc(parsed(cocTextField_.get()));
    } else if (megapixelsTextField_ && &f == megapixelsTextField_->valueField().get()) {
        cam.setMegapixels(parsed(megapixelsTextField_.get()));
    } else if (focalLengthTextField_ && &f == focalLengthTextField_->valueField().get()) {
        cam.setFocalLength(parsed(focalLengthTextField_.get()));
    }
}

bool NewCameraViewController::textFieldShouldReturn(platform::TextField& f) {
    f.resignFirstResponder();
    return false;
}

std::optional<std::string> NewCameraViewController::pickerViewTitleForRowForComponent(platform::PickerView&, int row, int) {
    if (row < 0 || row >= static_cast<int>(stops_.size())) return std::nullopt;
    return cameraFormatter_.formatAperture(static_cast<float>(stops_[row].fstop()));
}

void NewCameraViewController::pickerViewDidSelectRowInComponent(platform::PickerView&, int row, int) {
    if (hasFixedAperture_ && row >= 0 && row < static_cast<int>(stops_.size()))
        customCamera_->setAperture(stops_[row].fstop());
}

// ---- Keyboard ----------------------------------------------------------------------------------

void NewCameraViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    if (!keyboardObservers_.empty()) return;
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<NewCameraViewController> weak = std::static_pointer_cast<NewCameraViewController>(shared_from_this());
    keyboardObservers_.push_back(center.addObserver(this, platform::Window::kKeyboardWillShowNotification,
                                                    [weak](const platform::Notification& n) {
                                                        if (auto s = weak.lock()) s->keyboardWillShow(keyboardHeight(n));
                                                    }));
    keyboardObservers_.push_back(center.addObserver(this, platform::Window::kKeyboardWillHideNotification,
                                                    [weak](const platform::Notification&) {
                                                        if (auto s = weak.lock()) s->keyboardWillHide();
                                                    }));
}

void NewCameraViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    for (auto token : keyboardObservers_) platform::NotificationCenter::defaultCenter().removeObserver(token);
    keyboardObservers_.clear();
    if (isViewLoaded()) ViewSkyvela::findAndResignFirstResponder(*view());
}

void NewCameraViewController::keyboardWillShow(double keyboard) {
    if (!tableView_) return;
    // The keyboard comes up for the field that is taking the focus, before that field says it
    // began editing.
    if (auto* w = view()->window())
        if (auto row = rowOfField(w->firstResponder().get())) currentTextViewIndexPath_ = *row;
    platform::Rect f = tableView_->frame();
    // The part of the view the keyboard leaves free (the keyboard covers the tab bar too).
    f.size.height = std::max(0.0, view()->bounds().height() - keyboard - f.y());
    tableView_->setFrame(f);
    keepEditedRowInSight();
}

void NewCameraViewController::keepEditedRowInSight() {
    if (!tableView_) return;
    // Only as far as it takes to show the whole row below its section's header: the row stays
    // where the finger put the caret when it is in sight already, and no other row is brought to
    // the top, which would scroll the edited field away (and end its editing).
    const platform::Rect row = tableView_->rectForRowAtIndexPath(currentTextViewIndexPath_);
    if (row.isEmpty()) return;
    const double header = tableViewHeightForHeaderInSection(*tableView_, currentTextViewIndexPath_.section).value_or(0);
    const double visible = tableView_->bounds().height();
    double y = tableView_->contentOffset().y;
    if (row.maxY() > y + visible) y = row.maxY() - visible;
    if (row.minY() - header < y) y = row.minY() - header;
    const double maxY = std::max(0.0, tableView_->contentSize().height - visible);
    y = std::clamp(y, 0.0, maxY);
    // At once: a scroll still under way would land where the previous field wanted it.
    if (y != tableView_->contentOffset().y) tableView_->setContentOffset({tableView_->contentOffset().x, y}, false);
}

void NewCameraViewController::keyboardWillHide() {
    if (!tableView_) return;
    platform::Rect f = tableView_->frame();
    f.size.height = view()->bounds().height() - tabBarHeight();
    tableView_->setFrame(f);
}

// ---- Finishing ---------------------------------------------------------------------------------

bool NewCameraViewController::validateValues() {
    auto& cam = *customCamera_;
    auto fail = [&](const std::string& message, platform::TextField* field) {
        MessageView::showMessageWithTitle(common("validate_error_title"), message, navigationController());
        if (!field) return false;
        // The field's row may lie out of sight (and out of the window) further down the form.
        if (auto row = rowOfField(field); row && tableView_) {
            tableView_->scrollToRowAtIndexPath(*row, platform::TableViewScrollPosition::Middle, false);
            tableView_->layoutIfNeeded();
        }
        field->becomeFirstResponder();
        return false;
    };
    auto* nameField = cameraNameTextField_ ? cameraNameTextField_->textField().get() : nullptr;
    auto trimmed = cam.model().value_or("");
    const auto first = trimmed.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return fail(common("camera_validate_no_name"), nameField);
    if (!isCameraNameInRange(*cam.model()))
        return fail(formattedMessage("camera_validate_name_too_long", {std::to_string(kMaxCameraNameCharacters)}), nameField);
    if (context_ && CustomCamera::existsCameraWithModel(cam, *context_)) return fail(common("camera_validate_duplicate"), nameField);
    // A number that is missing (or 0, or not a number) asks for it; one outside the range every
    // reader takes says the range.
    auto check = [&](const std::optional<double>& value, CameraValueKind kind, const char* missing, const char* range,
                     const KTTextFieldWithUnits* field) {
        platform::TextField* f = field ? field->valueField().get() : nullptr;
        if (!value || *value == 0) return fail(common(missing), f);
        if (!isCameraValueInRange(kind, *value)) {
            const CameraValueRange r = cameraValueRange(kind);
            return fail(formattedMessage(range, {formatted(r.minimum, 0, 3), formatted(r.maximum, 0, 3)}), f);
        }
        return true;
    };
    if (!check(cam.sensorWidth(), CameraValueKind::SensorWidth, "camera_validate_no_sensor_width",
               "camera_validate_sensor_width_range", sensorWidthTextField_.get()))
        return false;
    if (!check(cam.sensorHeight(), CameraValueKind::SensorHeight, "camera_validate_no_sensor_height",
               "camera_validate_sensor_height_range", sensorHeightTextField_.get()))
        return false;
    if (!isFilmCamera_ && !check(cam.megapixels(), CameraValueKind::Megapixels, "camera_validate_no_mpx",
                                 "camera_validate_mpx_range", megapixelsTextField_.get()))
        return false;
    if (!autoCalculateCoc_ &&
        !check(cam.coc(), CameraValueKind::Coc, "camera_validate_no_coc", "camera_validate_coc_range", cocTextField_.get()))
        return false;
    if (autoCalculateCoc_) cam.setCoc(std::nullopt);
    if (hasFixedFocalLength_ && !check(cam.focalLength(), CameraValueKind::FocalLength, "camera_validate_no_focal_length",
                                       "camera_validate_focal_length_range", focalLengthTextField_.get()))
        return false;
    return true;
}

void NewCameraViewController::saveCamera() {
    if (isViewLoaded()) ViewSkyvela::findAndResignFirstResponder(*view());
    if (!validateValues()) {
        if (tabBar_) tabBar_->setActiveItem(nullptr);
        return;
    }
    auto d = delegate();
    if (d && d->newCameraViewControllerDidFinishWithAction(*this, SaveAction))
        if (auto* nav = navigationController()) nav->popViewController(true);
}

void NewCameraViewController::deleteCamera() {
    if (context_) context_->deleteObject(customCamera_);
    auto d = delegate();
    if (d && d->newCameraViewControllerDidFinishWithAction(*this, DeleteAction)) {
        if (auto* nav = navigationController()) nav->popViewController(true);
        return;
    }
    // Refused (the store could not take it): the camera stays in the form, as it was.
    if (context_) context_->rollback();
    if (tabBar_) tabBar_->setActiveItem(nullptr);
}

void NewCameraViewController::selectCamera() {
    auto* nav = navigationController();
    std::shared_ptr<platform::ViewController> second;
    if (nav && nav->viewControllers().size() >= 2) second = nav->viewControllers()[1];
    auto d = delegate();
    if (d && d->newCameraViewControllerDidFinishWithAction(*this, SelectAction)) {
        if (nav && second) nav->popToViewController(second.get(), true);
        return;
    }
    if (tabBar_) tabBar_->setActiveItem(nullptr);
}

void NewCameraViewController::tabBarDidSelectItem(SVTabBar&, SVTabBarItem& item) {
    if (item.tag() == 0) deleteCamera();
    else if (item.tag() == 1) selectCamera();
}

void NewCameraViewController::didReceiveMemoryWarning() {
    platform::ViewController::didReceiveMemoryWarning();
    if (!isViewLoaded() || view()->window()) return;
    if (tableView_) {
        tableView_->setDataSource(std::weak_ptr<platform::TableViewDataSource>());
        tableView_->setTableDelegate(std::weak_ptr<platform::TableViewDelegate>());
    }
    dropForm();
    unloadView();
}

}  // namespace skyvela
