#pragma once
// The acknowledgements page that ships with the application ("acknowledgements" in the help
// pages of the user's first preferred localization), shown as its headings, paragraphs and
// links. A link the user activates is opened outside the application, in the system browser.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "ui/DetailViewController.h"

namespace skyvela {

class AcknowledgementsViewController : public DetailViewController {
public:
    static constexpr const char* kClassName = "AcknowledgementsViewController";
    static constexpr const char* kPageName = "acknowledgements";

    struct Block {
        enum Kind { Heading, Paragraph, Link } kind;
        std::string text;
        std::string url;  // links only
    };

    static std::shared_ptr<AcknowledgementsViewController> create() {
        return platform::makeShared<AcknowledgementsViewController>();
    }
    // Reads the page (a well-formed XHTML help page) into blocks; none when it cannot be read.
    static std::vector<Block> readPage(const std::string& path);
    // The page's file for the user's first preferred localization, or English.
    static std::string pagePath();

    // Reads the page; the screen shows it when its view is built.
    void loadRequest();
    const std::vector<Block>& blocks() const { return blocks_; }
    // A link the user activated: handed to the system, the page stays where it was.
    void openLink(const std::string& url);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

protected:
    AcknowledgementsViewController() = default;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    void buildContent();
    bool loaded_ = false;
    std::vector<Block> blocks_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::vector<std::shared_ptr<platform::View>> blockViews_;
};

}  // namespace skyvela
