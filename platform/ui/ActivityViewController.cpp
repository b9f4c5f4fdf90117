#include "platform/ui/ActivityViewController.h"

#include <filesystem>
#include <fstream>

#include <algorithm>

#include "platform/services/MailService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Screen.h"

namespace platform {

void Activity::activityDidFinish(bool completed) {
    if (auto s = sheet.lock()) s->activityFinished(*this, completed);
}

std::vector<ActivityItem> resolveActivityItems(const std::vector<ActivityItem>& items, const std::string& type,
                                               std::optional<std::string>* subject) {
    std::vector<ActivityItem> out;
    for (const auto& item : items) {
        if (!item.source) {
            out.push_back(item);
            continue;
        }
        if (subject && !*subject) *subject = item.source->subjectForActivityType(type);
        if (auto answered = item.source->itemForActivityType(type)) {
            answered->source.reset();
            out.push_back(std::move(*answered));
        }
    }
    return out;
}

namespace {

std::string escapedHtml(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\n': out += "<br />"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace

bool MailActivity::canPerformWithActivityItems(const std::vector<ActivityItem>& items) const {
    return !items.empty() && MailService::shared().canSendMail();
}

void MailActivity::performActivity() {
    std::optional<std::string> subject;
    MailMessage message;
    std::string body;
    for (const auto& item : resolveActivityItems(items_, activityType(), &subject)) {
        if (item.kind == ActivityItem::Kind::Image && item.image) {
            message.attachments.push_back({item.image->jpegData(0.7), "image/jpeg", "Skyvela.jpg"});
        } else if (item.kind == ActivityItem::Kind::File) {
            // A file goes along as an attachment under its own name.
            std::ifstream in(item.text, std::ios::binary);
            std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::string name = std::filesystem::path(item.text).filename().string();
            const bool kmz = name.size() > 4 && name.compare(name.size() - 4, 4, ".kmz") == 0;
            if (in.good() || in.eof())
                message.attachments.push_back({std::move(bytes), kmz ? "application/vnd.google-earth.kmz" : "application/octet-stream", name});
        } else if (item.kind == ActivityItem::Kind::Text && item.text.rfind("<html", 0) == 0) {
            body += item.text;
        } else if (item.kind != ActivityItem::Kind::File && !item.text.empty()) {
            body += "<p>" + escapedHtml(item.text) + "</p>";
        }
    }
    message.subject = subject.value_or("");
    message.htmlBody = body.rfind("<html", 0) == 0 ? body : "<html><body>" + body + "</body></html>";
    activityDidFinish(MailService::shared().send(message).result == MailComposeResult::Sent);
}

bool CopyActivity::canPerformWithActivityItems(const std::vector<ActivityItem>& items) const {
    return std::any_of(items.begin(), items.end(), [](auto& i) { return i.kind != ActivityItem::Kind::File; });
}

void CopyActivity::performActivity() {
    std::string text;
    for (auto& i : items_) {
        if (i.kind == ActivityItem::Kind::Image && i.image) {
            Pasteboard::general().setImage(i.image);
            activityDidFinish(true);
            return;
        }
        if (i.kind == ActivityItem::Kind::Text || i.kind == ActivityItem::Kind::URL) {
            if (!text.empty()) text += "\n";
            text += i.text;
        }
    }
    Pasteboard::general().setString(text);
    activityDidFinish(true);
}

std::shared_ptr<ActivityViewController> ActivityViewController::create(std::vector<ActivityItem> items,
                                                                        std::vector<std::shared_ptr<Activity>> acts) {
    return makeShared<ActivityViewController>(std::move(items), std::move(acts));
}

ActivityViewController::ActivityViewController(std::vector<ActivityItem> items,
                                               std::vector<std::shared_ptr<Activity>> acts)
    : items_(std::move(items)), appActivities_(std::move(acts)) {}

void ActivityViewController::setUp() {
    ViewController::setUp();
    builtIn_.push_back(std::make_shared<MailActivity>());
    builtIn_.push_back(std::make_shared<CopyActivity>());
    setModalPresentationStyle(Screen::main().profile().isPad() ? ModalPresentationStyle::Popover
                                                                : ModalPresentationStyle::OverFullScreen);
}

std::vector<std::shared_ptr<Activity>> ActivityViewController::availableActivities() const {
    std::vector<std::shared_ptr<Activity>> r;
    auto add = [&](const std::shared_ptr<Activity>& a) {
        if (std::find(excluded_.begin(), excluded_.end(), a->activityType()) != excluded_.end()) return;
        if (a->canPerformWithActivityItems(items_)) r.push_back(a);
    };
    for (auto& a : appActivities_) add(a);
    for (auto& a : builtIn_) add(a);
    return r;
}

void ActivityViewController::finish(std::optional<std::string> type, bool completed) {
    if (done_) return;
    done_ = true;
    auto keep = sharedAs<ActivityViewController>();
    auto c = completion_;
    auto items = items_;
    if (presentingViewController()) {
        dismissViewController(true, [c, type, completed, items] {
            if (c) c(type, completed, {}, std::nullopt);
        });
    } else if (c) {
        c(type, completed, {}, std::nullopt);
    }
}

void ActivityViewController::chooseActivity(const std::shared_ptr<Activity>& a) {
    if (!a || running_ || done_) return;
    auto keep = sharedAs<ActivityViewController>();
    running_ = a;
    a->sheet = keep;
    a->prepareWithActivityItems(a->activityType() == activity_type::kMail ? items_
                                                                          : resolveActivityItems(items_, a->activityType()));
    if (auto screen = a->activityViewController()) {
        // The sheet goes away and the activity's screen takes its place.
        ViewController* presenter = presentingViewController();
        std::weak_ptr<ViewController> weakScreen = screen;
        if (presenter) {
            auto p = presenter->sharedAs<ViewController>();
            dismissViewController(true, [p, weakScreen] {
                if (auto s = weakScreen.lock()) p->presentViewController(s, true);
            });
        }
        return;
    }
    a->performActivity();
}

void ActivityViewController::activityFinished(Activity& a, bool completed) {
    std::string type = a.activityType();
    running_.reset();
    if (done_) return;
    if (!presentingViewController()) {
        // The sheet is already gone (the activity showed a screen of its own).
        done_ = true;
        if (completion_) completion_(type, completed, {}, std::nullopt);
        return;
    }
    finish(type, completed);
}

void ActivityViewController::cancel() { finish(std::nullopt, false); }

void ActivityViewController::loadView() {
    bool popover = effectivePresentationStyle() == ModalPresentationStyle::Popover;
    auto root = View::create(Screen::main().bounds());
    root->setBackgroundColor(popover ? Color::barBackgroundColor() : Color::blackColor().withAlpha(0.4));
    box_ = View::create();
    box_->setBackgroundColor(Color::barBackgroundColor());
    box_->setCornerRadius(13);
    box_->setClipsToBounds(true);
    root->addSubview(box_);
    rows_.clear();
    std::weak_ptr<ActivityViewController> weak = sharedAs<ActivityViewController>();
    for (auto& a : availableActivities()) {
        auto b = Button::create(ButtonType::System);
        b->setTitle(a->activityTitle());
        if (a->activityImage()) b->setImage(a->activityImage()->withRenderingMode(Image::RenderingMode::AlwaysTemplate));
        b->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
        b->setContentEdgeInsets({0, 20, 0, 20});
        std::weak_ptr<Activity> wa = a;
        b->addAction(ControlEvents::TouchUpInside, [weak, wa](Control&) {
            auto self = weak.lock();
            auto act = wa.lock();
            if (self && act) self->chooseActivity(act);
        });
        box_->addSubview(b);
        rows_.push_back(b);
    }
    if (!popover) {
        auto cancel = Button::create(ButtonType::System);
        cancel->setTitle("Cancel");
        cancel->titleLabel()->setFont(Font::boldSystemFont(17));
        cancel->setBackgroundColor(Color::barBackgroundColor());
        cancel->setCornerRadius(13);
        cancel->setBackControlRole(BackControlRole::Cancel);  // Escape taps it too
        cancel->addAction(ControlEvents::TouchUpInside, [weak](Control&) {
            if (auto self = weak.lock()) self->cancel();
        });
        root->addSubview(cancel);
        rows_.push_back(cancel);
    }
    setView(root);
}

void ActivityViewController::viewDidLayoutSubviews() {
    Rect b = view()->bounds();
    bool popover = effectivePresentationStyle() == ModalPresentationStyle::Popover;
    double width = popover ? b.width() : std::min(b.width() - 16, 400.0);
    double rowH = 57;
    std::size_t inBox = popover ? rows_.size() : rows_.size() - 1;
    double y = 0;
    for (std::size_t i = 0; i < inBox; ++i) {
        rows_[i]->setFrame({0, y, width, rowH - 0.5});
        y += rowH;
    }
    if (popover) {
        box_->setFrame({0, 0, width, y});
        setPreferredContentSize({320, y});
        return;
    }
    double bottom = b.height() - view()->safeAreaInsets().bottom - 8;
    rows_.back()->setFrame({(b.width() - width) / 2, bottom - rowH, width, rowH});
    bottom -= rowH + 8;
    box_->setFrame({(b.width() - width) / 2, bottom - y, width, y});
}

}  // namespace platform
