/*
 * Checks how TextView finds web and mail addresses in a text and opens one when it is tapped.
 * Detection is tried directly through detectLinks, then through taps in a TestWindow, with the
 * URLs read back from the shared Application.
 */
#include <gtest/gtest.h>

#include "platform/ui/Application.h"
#include "platform/ui/TestWindow.h"
#include "platform/ui/TextView.h"

using namespace platform;

TEST(TextViewLinks, FindsLinksAndMailWithoutTrailingPunctuation) {
    const std::string text = "Meet at www.example.org/lake, then mail ann.lee@example.com. Map: https://osm.org/go/xyz!";
    struct Case {
        unsigned types;
        std::vector<std::string> urls;
    } cases[] = {
        {TextView::DetectAll, {"http://www.example.org/lake", "mailto:ann.lee@example.com", "https://osm.org/go/xyz"}},
        {TextView::DetectLinks, {"http://www.example.org/lake", "https://osm.org/go/xyz"}},
        {TextView::DetectMail, {"mailto:ann.lee@example.com"}},
        {TextView::DetectNone, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> urls;
        for (const auto& l : TextView::detectLinks(text, c.types)) urls.push_back(l.url);
        EXPECT_EQ(urls, c.urls) << c.types;
    }
    const auto links = TextView::detectLinks("Café à www.x.fr ok", TextView::DetectLinks);
    ASSERT_EQ(links.size(), 1u);
    // Positions count bytes, as substr does: in UTF-8 both accented letters take two, so the link
    // starts at 9 and not at 7.
    EXPECT_EQ(std::string("Café à www.x.fr ok").substr(links[0].start, links[0].length), "www.x.fr");
}

TEST(TextViewLinks, ATapOnALinkOpensItOnlyWhileNotEditing) {
    TestWindow w(DeviceProfile::phonePortrait());
    auto root = View::create({0, 0, 390, 844});
    auto notes = TextView::create({10, 100, 370, 200});
    notes->setFont(Font::systemFont(17));
    notes->setText("https://example.org/a-very-long-link-to-tap");
    notes->setEditable(false);
    notes->setDataDetectorTypes(TextView::DetectAll);
    root->addSubview(notes);
    w.show(root);
    // The list belongs to the shared application and outlasts a test, so it is emptied before and
    // after.
    Application::shared().clearOpenedURLs();
    w.tap(Point{60, 100 + 8 + 10});
    EXPECT_EQ(Application::shared().openedURLs(), std::vector<std::string>{"https://example.org/a-very-long-link-to-tap"});
    // Below the text: nothing opens.
    w.tap(Point{60, 260});
    EXPECT_EQ(Application::shared().openedURLs().size(), 1u);
    // While editing the text is plain text.
    notes->setEditable(true);
    w.tap(Point{60, 260});
    ASSERT_TRUE(notes->isEditing());
    EXPECT_TRUE(notes->detectedLinks().empty());
    // The same point that opened the link before; the count of 1 is still that first opening.
    w.tap(Point{60, 100 + 8 + 10});
    EXPECT_EQ(Application::shared().openedURLs().size(), 1u);
    Application::shared().clearOpenedURLs();
}
