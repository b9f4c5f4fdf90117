#include "shell/settings/AcknowledgementsViewController.h"

#include <filesystem>

#include <pugixml.hpp>

#include "core/geo/ColorConstants.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/Application.h"
#include "ui/ScreenSkyvela.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {

std::string collapsedText(const pugi::xml_node& node) {
    std::string raw;
    for (auto& n : node.select_nodes(".//text()")) raw += n.node().value();
    std::string out;
    bool space = false;
    for (char c : raw) {
        const bool ws = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (ws) {
            space = !out.empty();
            continue;
        }
        if (space) out += ' ';
        space = false;
        out += c;
    }
    return out;
}

void walk(const pugi::xml_node& node, std::vector<AcknowledgementsViewController::Block>& out) {
    for (auto& child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string name = child.name();
        using Block = AcknowledgementsViewController::Block;
        if (name == "h1" || name == "h2" || name == "h3") {
            out.push_back({Block::Heading, collapsedText(child), ""});
        } else if (name == "p" || name == "li") {
            // A paragraph made of one link is the link itself.
            auto link = child.child("a");
            const std::string text = collapsedText(child);
            if (link && collapsedText(link) == text && link.attribute("href"))
                out.push_back({Block::Link, text, link.attribute("href").value()});
            else if (!text.empty())
                out.push_back({Block::Paragraph, text, ""});
            if (link && collapsedText(link) != text && link.attribute("href"))
                out.push_back({Block::Link, collapsedText(link), link.attribute("href").value()});
        } else if (name == "a" && child.attribute("href")) {
            out.push_back({Block::Link, collapsedText(child), child.attribute("href").value()});
        } else {
            walk(child, out);
        }
    }
}

}  // namespace

std::string AcknowledgementsViewController::pagePath() {
    const auto& bundle = platform::Bundle::mainBundle();
    for (const std::string& loc : {bundle.preferredLocalization(), std::string("en")}) {
        if (auto p = bundle.pathForResource(kPageName, "html", "Help/" + loc)) return *p;
    }
    return {};
}

std::vector<AcknowledgementsViewController::Block> AcknowledgementsViewController::readPage(const std::string& path) {
    pugi::xml_document doc;
    if (path.empty() || !doc.load_file(path.c_str())) return {};
    std::vector<Block> out;
    auto body = doc.select_node("//body").node();
    walk(body ? body : doc.document_element(), out);
    return out;
}

void AcknowledgementsViewController::loadRequest() {
    blocks_ = readPage(pagePath());
    loaded_ = true;
    if (isViewLoaded()) buildContent();
}

void AcknowledgementsViewController::openLink(const std::string& url) {
    if (!url.empty()) platform::Application::shared().openURL(url);
}

void AcknowledgementsViewController::loadView() {
    const platform::Rect app = ScreenSkyvela::appFrame();
    auto root = platform::View::create({0, 0, app.width(), app.height()});
    root->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
    scrollView_ = platform::ScrollView::create(root->bounds());
    scrollView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    root->addSubview(scrollView_);
    setView(root);
}

void AcknowledgementsViewController::viewDidLoad() {
    DetailViewController::viewDidLoad();
    setTitle(platform::localizedString("menu_academy_acknowledgements", "Common"));
    navigationItem().setTitle(title());
    if (!loaded_) loadRequest();
    else buildContent();
}

void AcknowledgementsViewController::buildContent() {
    for (auto& v : blockViews_) v->removeFromSuperview();
    blockViews_.clear();
    std::weak_ptr<AcknowledgementsViewController> weak = sharedAs<AcknowledgementsViewController>();
    for (const auto& b : blocks_) {
        if (b.kind == Block::Link) {
            auto button = platform::Button::create();
            button->setTitle(b.text);
            button->setTitleColor(uiColor(ColorConstants::skyvelaBlue()));
            button->setContentHorizontalAlignment(platform::ContentHorizontalAlignment::Left);
            const std::string url = b.url;
            button->addAction(platform::ControlEvents::TouchUpInside, [weak, url](platform::Control&) {
                if (auto self = weak.lock()) self->openLink(url);
            });
            blockViews_.push_back(button);
        } else {
            auto label = platform::Label::create(b.text);
            label->setNumberOfLines(0);
            label->setTextColor(b.kind == Block::Heading ? platform::Color(1, 1, 1)
                                                         : uiColor(ColorConstants::skyvelaLightGrayColor()));
            label->setFont(b.kind == Block::Heading ? platform::Font::boldSystemFont(19) : platform::Font::systemFont(15));
            blockViews_.push_back(label);
        }
        scrollView_->addSubview(blockViews_.back());
    }
    view()->setNeedsLayout();
}

void AcknowledgementsViewController::viewDidLayoutSubviews() {
    DetailViewController::viewDidLayoutSubviews();
    const double w = view()->bounds().width() - 40;
    double y = 20;
    for (std::size_t i = 0; i < blockViews_.size(); ++i) {
        auto& v = blockViews_[i];
        const bool heading = blocks_[i].kind == Block::Heading;
        if (heading && i > 0) y += 12;
        const double h = blocks_[i].kind == Block::Link ? 32 : v->sizeThatFits({w, 100000}).height;
        v->setFrame({20, y, w, h});
        y += h + 8;
    }
    scrollView_->setContentSize({view()->bounds().width(), y + 20});
}

}  // namespace skyvela
