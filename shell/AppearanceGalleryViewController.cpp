#include "shell/AppearanceGalleryViewController.h"

#include <algorithm>

#include "core/geo/ColorConstants.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "ui/CustomNavigationController.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {
namespace {

std::shared_ptr<platform::Label> caption(const std::string& text) {
    auto label = platform::Label::create(text);
    label->setFont(platform::Font::systemFont(13));
    label->setTextColor(uiColor(ColorConstants::menuTextButtonColor()));
    return label;
}

}  // namespace

void AppearanceGalleryViewController::loadView() {
    auto root = platform::View::create(ScreenSkyvela::appFrame());
    root->setBackgroundColor(uiColor(ColorConstants::panelColor()));

    bar_ = platform::NavigationBar::create();
    barItem_.setTitle("A bar outside a stack");
    barItem_.setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Cancel));
    barItem_.setRightBarButtonItem(platform::BarButtonItem::withTitle("Save", platform::BarButtonItemStyle::Done));
    root->addSubview(bar_);

    segments_ = platform::SegmentedControl::create({"Sun", "Moon", "Milky Way"});
    segments_->setSelectedSegmentIndex(1);
    slider_ = platform::Slider::create();
    slider_->setValue(0.35f);
    slider2_ = platform::Slider::create();
    slider2_->setValue(0.8f);
    progress_ = platform::ProgressView::create();
    progress_->setProgress(0.6f);
    for (const char* text : {"Segmented control", "Sliders", "Progress"}) {
        auto label = caption(text);
        label->setTag(1);
        root->addSubview(label);
    }
    root->addSubview(segments_);
    root->addSubview(slider_);
    root->addSubview(slider2_);
    root->addSubview(progress_);

    tabBar_ = platform::TabBar::create();
    tabBar_->setItems({{"Sun", platform::Image::named("menuSun"), nullptr, 0, std::nullopt},
                       {"Moon", platform::Image::named("menuMoon"), nullptr, 1, std::nullopt},
                       {"Planner", platform::Image::named("menuPlanner"), nullptr, 2, std::string("3")}});
    root->addSubview(tabBar_);

    toolbar_ = platform::Toolbar::create();
    toolbar_->setItems({platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Refresh),
                        platform::BarButtonItem::flexibleSpace(), platform::BarButtonItem::withTitle("Share"),
                        platform::BarButtonItem::flexibleSpace(),
                        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Trash)});
    root->addSubview(toolbar_);
    setView(root);
}

void AppearanceGalleryViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    if (title().empty()) setTitle("Appearance");
    std::weak_ptr<AppearanceGalleryViewController> weak = sharedAs<AppearanceGalleryViewController>();
    navigationItem().setRightBarButtonItem(platform::BarButtonItem::withTitle("Present", platform::BarButtonItemStyle::Plain,
                                                                             [weak](platform::BarButtonItem&) {
                                                                                 if (auto self = weak.lock()) self->presentSheet();
                                                                             }));
    bar_->show(&barItem_, std::nullopt);
}

void AppearanceGalleryViewController::viewDidAppear(bool animated) {
    DetailViewController::viewDidAppear(animated);
    if (showsAlert_ && !alertShown_) {
        alertShown_ = true;
        showAlert();
    }
}

void AppearanceGalleryViewController::viewDidLayoutSubviews() {
    DetailViewController::viewDidLayoutSubviews();
    const platform::Rect b = view()->bounds();
    const platform::EdgeInsets safe = view()->safeAreaInsets();
    const double bottom = b.height() - safe.bottom;
    // The captions and controls keep their margin from the unsafe edges (a landscape phone's notch).
    const double left = 20 + safe.left;
    const double w = std::max(0.0, b.width() - 40 - safe.left - safe.right);
    bar_->setFrame({0, 0, b.width(), platform::NavigationBar::kHeight});
    const double top = platform::NavigationBar::kHeight + 20;
    const double tabBarTop = bottom - platform::Toolbar::kHeight - 16 - platform::TabBar::kHeight;
    std::vector<platform::View*> captions;
    for (auto& v : view()->subviews())
        if (v->tag() == 1) captions.push_back(v.get());
    const auto captionAt = [&](std::size_t i) { return i < captions.size() ? captions[i] : nullptr; };
    double x = left, columnWidth = w, y = top;
    auto place = [&](platform::View* label, std::initializer_list<platform::View*> controls, double height) {
        if (label) label->setFrame({x, y, columnWidth, 18});
        y += 24;
        for (auto* c : controls) {
            c->setFrame({x, y, columnWidth, height});
            y += height + 12;
        }
        y += 8;
    };
    place(captionAt(0), {segments_.get()}, 32);
    place(captionAt(1), {slider_.get(), slider2_.get()}, 31);
    place(captionAt(2), {progress_.get()}, 4);
    if (y - 8 > tabBarTop) {
        // Too low for one column above the tab bar (a phone held sideways): the sliders stand
        // beside the segmented control and the progress bar.
        columnWidth = std::max(0.0, (w - 20) / 2);
        y = top;
        place(captionAt(0), {segments_.get()}, 32);
        place(captionAt(2), {progress_.get()}, 4);
        x = left + columnWidth + 20;
        y = top;
        place(captionAt(1), {slider_.get(), slider2_.get()}, 31);
    }
    toolbar_->setFrame({0, bottom - platform::Toolbar::kHeight, b.width(), platform::Toolbar::kHeight});
    tabBar_->setFrame({0, toolbar_->frame().y() - platform::TabBar::kHeight - 16, b.width(), platform::TabBar::kHeight});
}

void AppearanceGalleryViewController::showAlert() {
    auto alert = platform::AlertController::create("Alert", "An alert stands apart from the dimmed screen behind it.");
    alert->addAction(platform::AlertAction::create("Cancel", platform::AlertActionStyle::Cancel));
    alert->addAction(platform::AlertAction::create("OK", platform::AlertActionStyle::Default));
    presentViewController(alert, true);
}

void AppearanceGalleryViewController::presentSheet() {
    auto inner = platform::ViewController::create();
    inner->setTitle("Presented");
    auto nav = CustomNavigationController::create(inner);
    std::weak_ptr<platform::NavigationController> weakNav = nav;
    inner->navigationItem().setRightBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Done, [weakNav](platform::BarButtonItem&) {
            if (auto n = weakNav.lock()) n->dismissViewController(true);
        }));
    nav->setModalPresentationStyle(platform::ModalPresentationStyle::FormSheet);
    presentViewController(nav, true);
}

}  // namespace skyvela
