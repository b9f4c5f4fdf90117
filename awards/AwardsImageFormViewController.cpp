#include "awards/AwardsImageFormViewController.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <regex>

#include "awards/AwardsError.h"
#include "awards/AwardsSettings.h"
#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "photo/ShutterSpeed.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/TimeZone.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageThumbnail.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "ui/CommonText.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"
#include "ui/WebViewController.h"

namespace skyvela {

std::string awardsUppercased(const std::string& text);

using platform::AutoresizingMask;
using platform::Rect;

namespace {

platform::Color grey() { return uiColor(ColorConstants::menuTextButtonColor()); }
constexpr double kTableHeight = 833;

}  // namespace

// ---- Photo strip -------------------------------------------------------------------------------

void AwardsImageFormPreviewImageView::setUp() {
    platform::View::setUp();
    imageView_ = platform::ImageView::create();
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
    addSubview(imageView_);
    setBackgroundColor(uiColor(DevicePlatform::hasBigScreen() ? ColorConstants::panelColor() : ColorConstants::menuBackgroundColor()));
}

void AwardsImageFormPreviewImageView::setImage(std::shared_ptr<platform::Image> image) {
    imageView_->setImage(std::move(image));
    setNeedsLayout();
    layoutIfNeeded();
}

void AwardsImageFormPreviewImageView::layoutSubviews() {
    platform::View::layoutSubviews();
    const auto image = imageView_->image();
    if (!image || image->size().width <= 0 || image->size().height <= 0) return;
    const double W = bounds().width(), H = bounds().height();
    const double r = image->size().width / image->size().height;
    if (DevicePlatform::hasBigScreen()) {
        const double w = 0.7 * W;
        imageView_->setFrame({(W - w) / 2, 50, w, w / r});
    } else {
        const double h = 0.79 * H;
        imageView_->setFrame({(W - h * r) / 2, 0.07 * H, h * r, h});
    }
}

void AwardsImageFormPreviewImageView::draw(platform::GraphicsContext& ctx, const platform::Rect& rect) {
    platform::View::draw(ctx, rect);
    const double W = bounds().width(), H = bounds().height();
    if (DevicePlatform::hasBigScreen()) {
        ctx.setFillColor(uiColor(ColorConstants::menuButtonColor()));
        ctx.fillRect({W - 1, 0, 1, H});
        return;
    }
    const int n = std::max(1, static_cast<int>(std::floor(W / 14)));
    ctx.setFillColor(uiColor(ColorConstants::panelColor()));
    ctx.beginPath();
    ctx.moveTo({0, H});
    for (int i = 0; i < n; ++i) {
        const double x = i * W / n;
        ctx.addLineTo({x + 7, H - 5});
        ctx.addLineTo({x + 14, H});
    }
    ctx.closePath();
    ctx.fillPath();
}

// ---- Form cell ---------------------------------------------------------------------------------

void UITableViewFormCell::setUp() {
    platform::TableViewCell::setUp();
    setBackgroundColor(uiColor(ColorConstants::panelColor()));
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    separator_ = platform::View::create();
    separator_->setBackgroundColor(uiColor(ColorConstants::menuButtonColor()));
    addSubview(separator_);
}

void UITableViewFormCell::setInputView(std::shared_ptr<platform::View> view) {
    if (input_ && input_ != view) input_->removeFromSuperview();
    input_ = std::move(view);
    if (input_) contentView()->addSubview(input_);
    setNeedsLayout();
    layoutIfNeeded();
}

void UITableViewFormCell::setHideSeparatorLine(bool h) {
    hideSeparator_ = h;
    separator_->setHidden(h);
}

void UITableViewFormCell::setHasError(bool e) {
    hasError_ = e;
    separator_->setBackgroundColor(uiColor(e ? ColorConstants::skyvelaRed() : ColorConstants::menuButtonColor()));
}

void UITableViewFormCell::setSelected(bool selected, bool animated) {
    platform::TableViewCell::setSelected(selected, animated);
    if (!canBeSelected_) return;
    setBackgroundColor(uiColor(selected ? ColorConstants::menuBackgroundColor() : ColorConstants::panelColor()));
}

void UITableViewFormCell::layoutSubviews() {
    platform::TableViewCell::layoutSubviews();
    const Rect b = bounds();
    const bool wide = DevicePlatform::hasBigScreen() && !DevicePlatform::isPortrait();
    // The fields keep clear of the notch of a phone turned sideways.
    const platform::EdgeInsets safe = safeAreaInsets();
    const double margin = wide ? 72 : 24;
    const double left = std::max(margin, safe.left + 12), right = std::max(margin, safe.right + 12);
    contentView()->setFrame({left, 0, std::max(0.0, b.width() - left - right), b.height()});
    const Rect c = contentView()->bounds();
    separator_->setFrame({left, b.height() - 2, c.width(), 2});
    bringSubviewToFront(separator_.get());
    if (!input_) return;
    if (auto* text = dynamic_cast<platform::TextView*>(input_.get())) {
        if (text->isEditable()) {
            input_->setFrame({0, 6, c.width(), b.height() - 6});
            if (auto* placeholder = input_->viewWithTag(999)) placeholder->setFrame({0, -7, c.width(), 50});
        } else {
            platform::View* box = nullptr;
            for (const auto& sub : contentView()->subviews())
                if (sub->tag() == 999) box = sub.get();
            const double left = box ? 40 : 0;
            if (box) box->setFrame({0, (b.height() - 40) / 2, 40, 40});
            const platform::Size fit = text->sizeThatFits({std::max(1.0, c.width() - 40), 1e6});
            input_->setFrame({left, std::max(0.0, (b.height() - fit.height) / 2), c.width() - left, std::min(fit.height, b.height())});
        }
    } else if (dynamic_cast<SVTabBar*>(input_.get()) && c.width() > 360) {
        input_->setFrame({(c.width() - 360) / 2, 0, 360, c.height()});
    } else {
        input_->setFrame(c);
    }
}

// ---- Form view ---------------------------------------------------------------------------------

std::pair<std::string, std::vector<platform::TextView::DetectedLink>> AwardsImageFormView::termsText(const std::string& source) {
    static const std::regex marker(R"(\{([^}]+)\}\[(\d)\])");
    std::string text;
    std::vector<std::pair<std::string, std::string>> found;  // marker text, target
    auto begin = std::sregex_iterator(source.begin(), source.end(), marker);
    std::size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        text += source.substr(last, static_cast<std::size_t>(m.position()) - last);
        text += m[1].str();
        found.emplace_back(m[1].str(), m[2].str());
        last = static_cast<std::size_t>(m.position() + m.length());
    }
    text += source.substr(last);
    std::vector<platform::TextView::DetectedLink> links;
    for (const auto& [words, target] : found)
        if (auto at = text.find(words); at != std::string::npos) links.push_back({at, words.size(), target});
    return {text, links};
}

void AwardsImageFormView::setUp() {
    platform::ScrollView::setUp();
    setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    preview_ = AwardsImageFormPreviewImageView::create();
    background_ = platform::View::create();
    background_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    addSubview(background_);
    addSubview(preview_);
    table_ = platform::TableView::create(platform::Rect{}, platform::TableViewStyle::Plain);
    table_->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    table_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    addSubview(table_);

    auto self = sharedAs<AwardsImageFormView>();
    auto makeField = [&](const std::string& placeholder) {
        auto f = platform::TextField::create();
        f->setPlaceholder(placeholder);
        f->setPlaceholderColor(grey());
        f->setFont(platform::Font::systemFont(16));
        f->setTextColor(platform::Color::whiteColor());
        f->setBackgroundColor(platform::Color::clearColor());
        f->setReturnKeyType(platform::ReturnKeyType::Next);
        f->setAutoresizingMask(AutoresizingMask::FlexibleWidth);
        f->setDelegate(std::static_pointer_cast<platform::TextFieldDelegate>(self));
        fields_.push_back(f);
        return f;
    };
    makeField(common("awards_name"));
    makeField(common("awards_email"))->setKeyboardType(platform::KeyboardType::EmailAddress);
    fields_[1]->setAutocorrectionEnabled(false);
    makeField(common("awards_instagram"))->setAutocorrectionEnabled(false);
    makeField(common("settings_camera_model_field"));
    makeField(platform::localizedString("focal_length", "Calculators"));
    makeField(platform::localizedString("aperture", "Calculators"));
    makeField(platform::localizedString("shutter_speed", "Calculators"));
    makeField("ISO");
    makeField(common("awards_other_field"));
    makeField(common("awards_location"));

    category_ = platform::Label::create(common("awards_select_category"));
    category_->setFont(platform::Font::systemFont(16));
    category_->setTextColor(grey());

    caption_ = platform::TextView::create();
    caption_->setFont(platform::Font::systemFont(16));
    caption_->setTextColor(platform::Color::whiteColor());
    caption_->setBackgroundColor(platform::Color::clearColor());
    caption_->setTextContainerInset({8, 0, 0, 0});
    caption_->setTextViewDelegate(std::static_pointer_cast<platform::TextViewDelegate>(self));
    captionPlaceholder_ = platform::Label::create(common("awards_caption"));
    captionPlaceholder_->setFont(platform::Font::systemFont(16));
    captionPlaceholder_->setTextColor(grey());
    captionPlaceholder_->setUserInteractionEnabled(false);
    captionPlaceholder_->setTag(999);
    caption_->addSubview(captionPlaceholder_);

    terms_ = platform::TextView::create();
    terms_->setEditable(false);
    terms_->setBackgroundColor(platform::Color::clearColor());
    terms_->setFont(platform::Font::systemFont(12));
    terms_->setTextColor(grey());
    terms_->setTintColor(uiColor(ColorConstants::skyvelaBlue()));
    auto [text, links] = termsText(awardsUppercased(common("awards_terms")));
    terms_->setText(text);
    terms_->setLinks(links);

    checkbox_ = platform::Button::create();
    checkbox_->setTag(999);
    checkbox_->setImage(platform::Image::named("checkbox"));
    checkbox_->setImage(platform::Image::named("checkboxCheck"), platform::ControlState::Selected);
    std::weak_ptr<AwardsImageFormView> weak = self;
    checkbox_->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control&) {
        if (auto s = weak.lock()) s->termsAndConditionsButtonClicked();
    });

    confirmBar_ = SVTabBar::create({0, 0, 320, 50});
    confirmBar_->setItems({SVTabBarItem::create(std::nullopt, 0, awardsUppercased(common("button_confirm")))});
    confirmBar_->setHidden(true);

    auto tap = platform::TapGestureRecognizer::create([weak](platform::GestureRecognizer&) {
        if (auto s = weak.lock()) s->findAndResignFirstResponder();
    });
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(std::static_pointer_cast<platform::GestureRecognizerDelegate>(self));
    addGestureRecognizer(tap);

    table_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
}

void AwardsImageFormView::layoutSubviews() {
    platform::ScrollView::layoutSubviews();
    const double W = bounds().width(), H = bounds().height();
    const bool big = DevicePlatform::hasBigScreen();
    table_->setBounces(big);
    if (big) {
        preview_->setFrame({0, 0, W / 2, H});
        table_->setFrame({W / 2, 0, W / 2, H});
        background_->setFrame({});
        setContentSize({W, H});
    } else {
        preview_->setFrame({0, 0, W, 145});
        const double tableHeight = kTableHeight + (confirmVisible_ ? 50 : 0);
        table_->setFrame({0, 145 + 30, W, tableHeight});
        background_->setFrame({0, 145, W, tableHeight + 30 + 500});
        setContentSize({W, table_->frame().maxY()});
    }
}

std::shared_ptr<platform::View> AwardsImageFormView::viewForRow(int row) const {
    switch (row) {
        case RowName: return fields_[0];
        case RowEmail: return fields_[1];
        case RowInstagram: return fields_[2];
        case RowCategory: return category_;
        case RowCamera: return fields_[3];
        case RowFocalLength: return fields_[4];
        case RowAperture: return fields_[5];
        case RowShutterSpeed: return fields_[6];
        case RowISO: return fields_[7];
        case RowOther: return fields_[8];
        case RowLocation: return fields_[9];
        case RowCaption: return caption_;
        case RowTerms: return terms_;
        case RowConfirm: return confirmBar_;
        default: return nullptr;
    }
}

int AwardsImageFormView::rowOfField(const platform::View* field) const {
    for (int row = 0; row <= RowConfirm; ++row)
        if (auto v = viewForRow(row); v && v.get() == field) return row;
    return -1;
}

int AwardsImageFormView::tableViewNumberOfRowsInSection(platform::TableView&, int) { return confirmVisible_ ? 15 : 14; }

std::optional<double> AwardsImageFormView::tableViewHeightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& p) {
    switch (p.row) {
        case RowSpacer: return 30.0;
        case RowCaption: return 150.0;
        case RowTerms: return 100.0;
        default: return 50.0;
    }
}

std::shared_ptr<platform::TableViewCell> AwardsImageFormView::tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                                            const platform::IndexPath& p) {
    auto cell = UITableViewFormCell::create();
    cell->setAccessoryView(nullptr);
    cell->setHideSeparatorLine(p.row == RowSpacer || p.row == RowTerms || p.row == RowConfirm);
    cell->setHasError(false);
    cell->setCanBeSelected(p.row == RowCategory);
    if (p.row == RowCategory) {
        auto disclosure = platform::ImageView::create(platform::Image::named("disclosureIndicator"));
        if (auto image = disclosure->image()) disclosure->setImage(image->withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate));
        disclosure->setTintColor(grey());
        cell->setAccessoryView(disclosure);
    }
    if (p.row == RowTerms) cell->contentView()->addSubview(checkbox_);
    cell->setInputView(viewForRow(p.row));
    const auto mine = viewForRow(p.row);
    if (mine && std::find(fieldsWithError_.begin(), fieldsWithError_.end(), mine.get()) != fieldsWithError_.end())
        cell->setHasError(true);
    return cell;
}

void AwardsImageFormView::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& p) {
    if (p.row == RowCategory) {
        if (auto d = awardsDelegate()) d->awardsImageFormViewDidTapOnCategory();
        return;
    }
    tv.deselectRowAtIndexPath(p, false);
}

platform::View* AwardsImageFormView::findFirstResponder() {
    if (isFirstResponder()) return this;
    for (const auto& f : fields_)
        if (f->isFirstResponder()) return f.get();
    if (caption_->isFirstResponder()) return caption_.get();
    return nullptr;
}

bool AwardsImageFormView::findAndResignFirstResponder() {
    auto* responder = findFirstResponder();
    if (!responder) return false;
    responder->resignFirstResponder();
    return true;
}

void AwardsImageFormView::ensureCurrentFieldVisibility() {
    auto* field = findFirstResponder();
    if (!field || field == this) return;
    // The keyboard's height is the bottom inset of what scrolls (the table on a big screen, else
    // the form): the field is brought above it.
    platform::ScrollView* target = DevicePlatform::hasBigScreen() ? static_cast<platform::ScrollView*>(table_.get()) : this;
    Rect r = field->convertRect(field->bounds(), target);
    r.size.height += target->contentInset().bottom;
    target->scrollRectToVisible(r, true);
}

void AwardsImageFormView::setConfirmButtonVisible(bool visible) {
    confirmBar_->setActiveItem(nullptr);
    confirmBar_->setHidden(!visible);
    if (visible == confirmVisible_) return;
    confirmVisible_ = visible;
    // Only the bar's row comes or goes: the rows above keep their cells, so the field being
    // edited stays where it is and keeps the keyboard.
    const std::vector<platform::IndexPath> bar{{0, RowConfirm}};
    if (visible) table_->insertRowsAtIndexPaths(bar, platform::TableViewRowAnimation::None);
    else table_->deleteRowsAtIndexPaths(bar, platform::TableViewRowAnimation::None);
    setNeedsLayout();
}

void AwardsImageFormView::setSelectedCategoryId(long categoryId, const std::string& text) {
    if (categoryId == -1) {
        category_->setText(common("awards_select_category"));
        category_->setTextColor(grey());
    } else {
        category_->setText(text);
        category_->setTextColor(platform::Color::whiteColor());
    }
    deselectRows();
}

bool AwardsImageFormView::gestureRecognizerShouldReceiveTouch(platform::GestureRecognizer&, const platform::Touch& t) {
    deselectRows();
    for (const platform::View* v = t.view(); v; v = v->superview())
        if (v == confirmBar_.get()) return false;
    return true;
}

void AwardsImageFormView::deselectRows() {
    if (auto selected = table_->indexPathForSelectedRow()) table_->deselectRowAtIndexPath(*selected, false);
}

void AwardsImageFormView::setFieldsWithError(std::vector<platform::View*> fields) {
    fieldsWithError_ = std::move(fields);
    clearErrors();
    updateErrors();
}

void AwardsImageFormView::clearErrors() {
    for (int row = 0; row < table_->numberOfRowsInSection(0); ++row)
        if (auto cell = std::dynamic_pointer_cast<UITableViewFormCell>(table_->cellForRowAtIndexPath({0, row}))) cell->setHasError(false);
}

void AwardsImageFormView::updateErrors() {
    for (auto* field : fieldsWithError_)
        if (int row = rowOfField(field); row >= 0) setCellHasErrroWithIndex(row);
}

void AwardsImageFormView::setCellHasErrroWithIndex(int row) {
    if (auto cell = std::dynamic_pointer_cast<UITableViewFormCell>(table_->cellForRowAtIndexPath({0, row}))) cell->setHasError(true);
}

void AwardsImageFormView::termsAndConditionsButtonClicked() { checkbox_->setSelected(!checkbox_->isSelected()); }

bool AwardsImageFormView::textFieldShouldReturn(platform::TextField& f) {
    // Name, e-mail, account, camera, focal length, aperture, shutter speed, ISO, other, location,
    // then the caption.
    static const int order[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i : order) {
        if (fields_[static_cast<std::size_t>(i)].get() != &f) continue;
        if (i + 1 < static_cast<int>(fields_.size()))
            fields_[static_cast<std::size_t>(i + 1)]->becomeFirstResponder();
        else
            caption_->becomeFirstResponder();
        ensureCurrentFieldVisibility();
        break;
    }
    return false;
}

void AwardsImageFormView::updateCaptionPlaceholder() { captionPlaceholder_->setHidden(!caption_->text().empty()); }
void AwardsImageFormView::textViewDidChange(platform::TextView&) { updateCaptionPlaceholder(); }
void AwardsImageFormView::textViewDidEndEditing(platform::TextView&) { updateCaptionPlaceholder(); }

// ---- Category list -----------------------------------------------------------------------------

std::string AwardsImageFormCategoryViewController::categoryNameForId(long categoryId) {
    switch (categoryId) {
        case 0: return common("awards_category_sun");
        case 1: return common("awards_category_moon");
        default: return common("awards_category_night");
    }
}

void AwardsImageFormCategoryViewController::viewDidLoad() {
    CheckmarkTableViewController::viewDidLoad();
    setTitle(common("awards_select_category"));
}

std::shared_ptr<platform::TableViewCell> AwardsImageFormCategoryViewController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& p) {
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "Cell");
    cell->textLabel()->setText(categoryNameForId(p.row));
    cell->setAccessoryType(p.row == categoryIndex_ ? platform::TableViewCellAccessoryType::Checkmark
                                                   : platform::TableViewCellAccessoryType::None);
    return cell;
}

void AwardsImageFormCategoryViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const platform::IndexPath& p) {
    if (auto d = delegate()) d->tableViewDidSelectValue(tv, std::any(AwardsCategoryChoice{p.row, categoryNameForId(p.row)}));
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---- Form screen -------------------------------------------------------------------------------

AwardsImageFormViewController::AwardsImageFormViewController() { setTitle(common("awards_submit_photo")); }

std::string AwardsImageFormViewController::numberText(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc()) return {};
    std::string s(buf, end);
    return s;
}

bool AwardsImageFormViewController::isTextEmpty(const std::string& text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string::npos;
}

std::optional<std::string> AwardsImageFormViewController::focalLengthText(const platform::PhotoMetadata& m) {
    if (!m.focalLength) return std::nullopt;
    std::string suffix;
    if (m.focalLengthIn35mmFilm && static_cast<float>(*m.focalLengthIn35mmFilm) != static_cast<float>(*m.focalLength))
        suffix = " (" + numberText(*m.focalLengthIn35mmFilm) + "mm in 35mm)";
    return numberText(*m.focalLength) + "mm" + suffix;
}

std::optional<std::string> AwardsImageFormViewController::apertureText(const platform::PhotoMetadata& m) {
    if (!m.fNumber) return std::nullopt;
    return "f/" + numberText(*m.fNumber);
}

std::optional<std::string> AwardsImageFormViewController::shutterSpeedText(const platform::PhotoMetadata& m) {
    if (!m.exposureTime) return std::nullopt;
    const double t = *m.exposureTime;
    std::string text = numberText(t);
    if (t < 30) {
        const auto speeds = ShutterSpeed::standardShutterSpeeds();
        if (auto nearest = ShutterSpeed::findNearestShutterSpeedOfValue(static_cast<float>(t), speeds)) text = nearest->text();
    }
    return text + "s";
}

std::optional<std::string> AwardsImageFormViewController::isoText(const platform::PhotoMetadata& m) {
    if (m.isoSpeedRatings.empty()) return std::nullopt;
    return "ISO " + std::to_string(m.isoSpeedRatings.front());
}

void AwardsImageFormViewController::loadView() {
    auto root = platform::View::create(platform::Screen::main().bounds());
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));
    const Rect b = root->bounds();
    const double h = SVTabBar::defaultHeight();
    tabBar_ = SVTabBar::create({0, b.height() - h, b.width(), h});
    tabBar_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleTopMargin);
    tabBar_->setItems({SVTabBarItem::create(std::nullopt, 0, awardsUppercased(common("button_confirm")))});
    formView_ = AwardsImageFormView::create({0, 0, b.width(), b.height() - h});
    formView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    root->addSubview(formView_);
    root->addSubview(tabBar_);
    setView(root);
    auto self = std::static_pointer_cast<AwardsImageFormViewController>(shared_from_this());
    tabBar_->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(self));
    formView_->tabBar()->setDelegate(std::static_pointer_cast<KTTabBarDelegate>(self));
    formView_->setAwardsDelegate(std::static_pointer_cast<AwardsImageFormViewDelegate>(self));
    formView_->termsAndConditionsLabel()->setTextViewDelegate(std::static_pointer_cast<platform::TextViewDelegate>(self));
    loadDefaultValues();
    updateImage();
    updateExifData();
}

void AwardsImageFormViewController::loadDefaultValues() {
    auto& defaults = skyvelaUserDefaults();
    formView_->nameTextField()->setText(defaults.stringForKey(kNameKey).value_or(""));
    formView_->emailTextField()->setText(defaults.stringForKey(kEmailKey).value_or(""));
    formView_->instagramTextField()->setText(defaults.stringForKey(kInstagramKey).value_or(""));
}

void AwardsImageFormViewController::saveDefaultValues() {
    auto& defaults = skyvelaUserDefaults();
    defaults.setObject(platform::PlistValue(formView_->nameTextField()->text()), kNameKey);
    defaults.setObject(platform::PlistValue(formView_->emailTextField()->text()), kEmailKey);
    defaults.setObject(platform::PlistValue(formView_->instagramTextField()->text()), kInstagramKey);
    defaults.synchronize();
}

void AwardsImageFormViewController::updateImage() {
    const std::string path = asset_.path;
    const Rect frame = view()->bounds();
    const double scale = platform::Screen::main().scale();
    const double side = std::max(frame.width(), frame.height()) * (DevicePlatform::hasBigScreen() ? 1.0 : 0.5) * scale;
    std::weak_ptr<AwardsImageFormViewController> weak = std::static_pointer_cast<AwardsImageFormViewController>(shared_from_this());
    platform::OperationQueue::globalQueue().addOperation([weak, path, side] {
        auto image = platform::ImageThumbnail::thumbnailOfFile(path, std::max(1, static_cast<int>(side)));
        if (!image) return;
        platform::RunLoop::main().post([weak, image] {
            if (auto self = weak.lock(); self && self->formView_) self->formView_->imageView()->setImage(image);
        });
    });
}

void AwardsImageFormViewController::updateExifData() {
    const AwardsPhoto photo = asset_;
    std::weak_ptr<AwardsImageFormViewController> weak = std::static_pointer_cast<AwardsImageFormViewController>(shared_from_this());
    platform::OperationQueue::globalQueue().addOperation([weak, photo] {
        auto bytes = photo.readData(AwardsPhoto::kMaximumBytes);
        if (!bytes) return;
        auto metadata = platform::PhotoMetadata::fromData(*bytes, platform::TimeZone::gmt());
        platform::RunLoop::main().post([weak, metadata] {
            if (auto self = weak.lock(); self && self->formView_) self->applyMetadata(metadata);
        });
    });
}

void AwardsImageFormViewController::applyMetadata(const platform::PhotoMetadata& m) {
    if (m.model) formView_->cameraTextField()->setText(*m.model);
    if (auto t = focalLengthText(m)) formView_->focalLengthTextField()->setText(*t);
    if (auto t = apertureText(m)) formView_->apertureTextField()->setText(*t);
    if (auto t = shutterSpeedText(m)) formView_->shutterSpeedTextField()->setText(*t);
    if (auto t = isoText(m)) formView_->isoTextField()->setText(*t);
}

void AwardsImageFormViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<AwardsImageFormViewController> weak = std::static_pointer_cast<AwardsImageFormViewController>(shared_from_this());
    center.removeObserver(this);
    center.addObserver(this, platform::Window::kKeyboardDidShowNotification, [weak](const platform::Notification& n) {
        auto it = n.userInfo.find(platform::Window::kKeyboardFrameEndKey);
        double height = 0;
        if (it != n.userInfo.end())
            if (const auto* h = it->second.valueForKey("height")) height = h->doubleValue();
        if (auto self = weak.lock()) self->keyboardWasShown(height);
    });
    center.addObserver(this, platform::Window::kKeyboardWillHideNotification, [weak](const platform::Notification&) {
        if (auto self = weak.lock()) self->keyboardWillHide();
    });
    if (formView_) formView_->deselectRows();
}

void AwardsImageFormViewController::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void AwardsImageFormViewController::viewWillTransitionToSize(platform::Size size, platform::TransitionCoordinator& coordinator) {
    platform::ViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<AwardsImageFormView> form = formView_;
    coordinator.animateAlongsideTransition([form] {
        if (auto f = form.lock()) f->ensureCurrentFieldVisibility();
    });
}

void AwardsImageFormViewController::keyboardWasShown(double height) {
    platform::ScrollView* target = DevicePlatform::hasBigScreen() ? static_cast<platform::ScrollView*>(formView_->tableView())
                                                                   : formView_.get();
    auto insets = target->contentInset();
    insets.bottom = height;
    target->setContentInset(insets);
    formView_->setConfirmButtonVisible(true);
    formView_->ensureCurrentFieldVisibility();
}

void AwardsImageFormViewController::keyboardWillHide() {
    platform::ScrollView* target = DevicePlatform::hasBigScreen() ? static_cast<platform::ScrollView*>(formView_->tableView())
                                                                   : formView_.get();
    auto insets = target->contentInset();
    insets.bottom = 0;
    target->setContentInset(insets);
    formView_->setConfirmButtonVisible(false);
    // Without the keyboard's room below, the form goes back within its end: the offset the
    // keyboard allowed would leave empty panel where the keyboard was.
    formView_->layoutIfNeeded();
    const platform::Point offset = target->contentOffset(), most = target->maximumContentOffset();
    if (offset.y > most.y) target->setContentOffset({offset.x, most.y}, true);
}

AwardsFields AwardsImageFormViewController::uploadFields() const {
    const auto& f = *formView_;
    return {{"name", f.nameTextField()->text()},
            {"email", f.emailTextField()->text()},
            {"instagram", f.instagramTextField()->text()},
            {"cid", std::to_string(categoryId_)},
            {"caption", f.captionTextField()->text()},
            {"location", f.locationTextField()->text()},
            {"camera", f.cameraTextField()->text()},
            {"focal_length", f.focalLengthTextField()->text()},
            {"aperture", f.apertureTextField()->text()},
            {"shutter_speed", f.shutterSpeedTextField()->text()},
            {"iso", f.isoTextField()->text()},
            {"other", f.otherTextField()->text()},
            {"language", AwardsSettings::contestLanguage(AwardsSettings::preferredLocalization())}};
}

bool AwardsImageFormViewController::validateFields() {
    auto& f = *formView_;
    std::vector<platform::View*> missing;
    auto check = [&](platform::TextField* field) {
        if (isTextEmpty(field->text())) missing.push_back(field);
    };
    check(f.nameTextField());
    check(f.emailTextField());
    if (categoryId_ == -1) missing.push_back(f.categoryLabel());
    check(f.cameraTextField());
    check(f.focalLengthTextField());
    check(f.apertureTextField());
    check(f.shutterSpeedTextField());
    check(f.isoTextField());
    check(f.locationTextField());
    if (isTextEmpty(f.captionTextField()->text())) missing.push_back(f.captionTextField());
    f.setFieldsWithError(missing);
    return missing.empty();
}

void AwardsImageFormViewController::tabBarDidSelectItem(SVTabBar& bar, SVTabBarItem&) {
    confirm();
    bar.setActiveItem(nullptr);
    tabBar_->setActiveItem(nullptr);
}

void AwardsImageFormViewController::confirm() {
    formView_->findAndResignFirstResponder();
    formView_->setConfirmButtonVisible(false);
    formView_->setFieldsWithError({});
    platform::ViewController* presenter = navigationController() ? static_cast<platform::ViewController*>(navigationController()) : this;
    if (!validateFields()) {
        MessageView::showMessageWithTitle(common("awards_validate_error_title"), common("awards_validate_error_message"), presenter);
        return;
    }
    if (!formView_->termsAndConditionsButton()->isSelected()) {
        MessageView::showMessageWithTitle(common("awards_accept_terms"), "", presenter);
        return;
    }
    saveDefaultValues();
    startSubmittingImage();
}

void AwardsImageFormViewController::awardsImageFormViewDidTapOnCategory() {
    auto list = AwardsImageFormCategoryViewController::create();
    list->setDelegate(std::static_pointer_cast<CheckmarkTableViewControllerDelegate>(
        std::static_pointer_cast<AwardsImageFormViewController>(shared_from_this())));
    list->setCategoryIndex(categoryId_);
    if (auto* nav = navigationController()) nav->pushViewController(list, true);
}

void AwardsImageFormViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    const auto* choice = std::any_cast<AwardsCategoryChoice>(&value);
    if (!choice) return;
    categoryId_ = choice->cid;
    formView_->setSelectedCategoryId(choice->cid, choice->category);
}

bool AwardsImageFormViewController::textViewShouldInteractWithURL(platform::TextView&, const std::string& url) {
    const bool terms = url == "0";
    auto page = WebViewController::initWithResourceName(terms ? "awardsTerms" : "awardsPrivacyPolicy");
    page->setUseDefaultTransition(true);
    page->loadRequest();
    page->setTitle(common(terms ? "awards_info_terms" : "awards_info_privacy_policy"));
    if (auto* nav = navigationController()) nav->pushViewController(page, true);
    return false;
}

// ---- Sending -----------------------------------------------------------------------------------

void AwardsImageFormViewController::startSubmittingImage() {
    auto self = std::static_pointer_cast<AwardsImageFormViewController>(shared_from_this());
    std::weak_ptr<AwardsImageFormViewController> weak = self;
    auto cancelButton = [weak] {
        return platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel, [weak](platform::BarButtonItem&) {
            if (auto s = weak.lock()) s->doCancelUpload();
        });
    };
    // The upload screen still shown takes the new attempt; one that went away took its attempt
    // with it, and a new one is shown.
    platform::ViewController* shown = progress_ ? progress_->navigationController() : nullptr;
    if (shown && shown->presentingViewController()) {
        progress_->navigationItem().setLeftBarButtonItem(cancelButton());
        submitImage();
        return;
    }
    dropUpload();
    progress_ = AwardsUploadProgressViewController::create();
    progress_->setTitle(title());
    progress_->setDelegate(std::static_pointer_cast<AwardsUploadProgressViewControllerDelegate>(self));
    progress_->navigationItem().setLeftBarButtonItem(cancelButton());
    auto nav = platform::NavigationController::create(progress_);
    // However the screen goes (a sheet swiped down), the upload goes with it.
    nav->setPresentationControllerDelegate(std::static_pointer_cast<platform::AdaptivePresentationControllerDelegate>(self));
    presentViewController(nav, true, [weak] {
        if (auto s = weak.lock()) s->submitImage();
    });
}

void AwardsImageFormViewController::dropUpload() {
    if (api_) {
        api_->cancelUpload();
        api_->setDelegate({});
        api_.reset();
    }
    progress_.reset();
}

void AwardsImageFormViewController::presentationControllerDidDismiss(platform::ViewController& presented) {
    if (progress_ && progress_->navigationController() == &presented) dropUpload();
}

void AwardsImageFormViewController::submitImage() {
    auto self = std::static_pointer_cast<AwardsImageFormViewController>(shared_from_this());
    api_ = AwardsAPI::create();
    api_->setDelegate(std::static_pointer_cast<AwardsAPIDelegate>(self));
    if (asset_.originalFilename().empty()) {
        api_.reset();
        closeUploadScreen(false);
        return;
    }
    std::weak_ptr<AwardsImageFormViewController> weak = self;
    std::weak_ptr<AwardsAPI> client = api_;
    api_->loginWithCompletionBlock([weak, client](const std::optional<platform::Error>& error) {
        auto self = weak.lock();
        if (!self || !self->api_ || self->api_ != client.lock()) return;
        if (error) {
            self->api_.reset();
            // A cancel is silent; any other failure is shown on the upload screen, the form kept.
            if (error->code == -999) return;
            self->showUploadError(*error);
            return;
        }
        // The photo is read as it is now; a file gone or grown past the limit is said plainly.
        // It is read with room for the form's text around it, so the upload holds it once.
        platform::Error readError;
        const AwardsFields fields = self->uploadFields();
        const std::string filename = self->asset_.originalFilename();
        auto bytes = self->asset_.readData(AwardsPhoto::kMaximumBytes, &readError,
                                           AwardsAPI::multipartSpareBytes(fields, filename));
        if (!bytes) {
            self->api_.reset();
            self->showUploadError(readError);
            return;
        }
        self->api_->uploadImage(std::move(*bytes), filename, fields);
    });
}

void AwardsImageFormViewController::showUploadError(const platform::Error& error) {
    if (!progress_) return;
    progress_->navigationItem().setLeftBarButtonItem(nullptr);
    if (error.domain == AwardsErrorDomain && error.code == kAwardsErrorNoAnswer)
        progress_->showNoAnswerView();
    else
        progress_->showErrorViewWithError(error.localizedDescription);
}

void AwardsImageFormViewController::awardsAPIUploadProgress(float fraction, std::int64_t, std::int64_t) {
    if (progress_) progress_->updateProgress(fraction);
}

void AwardsImageFormViewController::awardsAPIUploadCompleteWithError(const std::optional<platform::Error>& error) {
    if (!error) {
        api_.reset();
        if (progress_) {
            progress_->setAsset(asset_);
            progress_->navigationItem().setLeftBarButtonItem(nullptr);
            progress_->showSuccessView();
        }
        return;
    }
    if (error->code == -999) return;
    showUploadError(*error);
}

void AwardsImageFormViewController::closeUploadScreen(bool wholeFlow) {
    std::weak_ptr<AwardsImageFormViewController> weak = std::static_pointer_cast<AwardsImageFormViewController>(shared_from_this());
    auto cleanUp = [weak] {
        if (auto self = weak.lock()) self->dropUpload();
    };
    if (wholeFlow) {
        // The screen that presented the flow dismisses it, and the upload screen with it (asked
        // of the flow itself, only the screen it presents would go).
        platform::ViewController* flow = navigationController();
        if (platform::ViewController* opener = flow ? flow->presentingViewController() : nullptr) {
            opener->dismissViewController(true, cleanUp);
            return;
        }
    }
    platform::ViewController* upload = progress_ ? progress_->navigationController() : nullptr;
    if (upload && upload->presentingViewController())
        upload->dismissViewController(true, cleanUp);
    else
        cleanUp();
}

void AwardsImageFormViewController::doCancelUpload() {
    // The request stops at once; the screen closes and the form stays as it was.
    if (api_) {
        api_->cancelUpload();
        api_->setDelegate({});
        api_.reset();
    }
    closeUploadScreen(false);
}

void AwardsImageFormViewController::awardsUploadProgressViewControllerDidTapOnTryAgain() { closeUploadScreen(false); }
void AwardsImageFormViewController::awardsUploadProgressViewControllerDidTapOnTryAgainLater() { closeUploadScreen(true); }
void AwardsImageFormViewController::awardsUploadProgressViewControllerDidTapOnDone() { closeUploadScreen(true); }

}  // namespace skyvela
