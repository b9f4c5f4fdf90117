#include <gtest/gtest.h>

#include "core/geo/ColorConstants.h"
#include "platform/graphics/Image.h"
#include "platform/ui/TestWindow.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableSocialNetworkViewCell.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewCell.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/SVTableViewSegmentedCell.h"
#include "ui/UIColor.h"

using namespace skyvela;
using platform::IndexPath;
using platform::Rect;
using platform::TableViewCellStyle;

namespace {

// Serves the given cells as the rows of one section and records what the table reports.
class Rows : public platform::TableViewDataSource, public platform::TableViewDelegate, public SVTableViewDelegate {
public:
    std::vector<std::shared_ptr<platform::TableViewCell>> cells;
    std::vector<std::string> log;
    bool answersBackground = true;

    int tableViewNumberOfRowsInSection(platform::TableView&, int) override { return static_cast<int>(cells.size()); }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView&,
                                                                           const IndexPath& path) override {
        return cells[path.row];
    }
    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView&, const IndexPath&) override {
        return 64;
    }
    void tableViewDidSelectRowAtIndexPath(platform::TableView&, const IndexPath& path) override {
        log.push_back("select " + std::to_string(path.row));
    }
    bool customTableViewDidTouchBackground(SVTableView&) override {
        if (!answersBackground) return false;
        log.push_back("background");
        return true;
    }
};

struct Table {
    platform::TestWindow window;
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<SVTableView> table;

    explicit Table(std::vector<std::shared_ptr<platform::TableViewCell>> cells, double width = 334,
                   platform::DeviceProfile profile = platform::DeviceProfile::phonePortrait())
        : window(profile) {
        rows->cells = std::move(cells);
        table = SVTableView::create({0, 0, width, 500});
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        window.show(table);
        table->layoutIfNeeded();
    }
};

std::shared_ptr<SVTableViewCell> cell(TableViewCellStyle style, const std::string& title,
                                      const std::string& detail = {}) {
    auto c = SVTableViewCell::create(style, "cell");
    c->textLabel()->setText(title);
    if (c->detailTextLabel()) c->detailTextLabel()->setText(detail);
    return c;
}

}  // namespace

TEST(TableKit, TableLookAndSectionHeader) {
    auto table = SVTableView::create({0, 0, 320, 400});
    EXPECT_EQ(table->backgroundColor(), uiColor(ColorConstants::panelColor()));
    EXPECT_EQ(table->separatorStyle(), platform::TableViewCellSeparatorStyle::None);
    EXPECT_EQ(table->separatorColor(), uiColor(ColorConstants::menuButtonColor()));
    EXPECT_EQ(table->sectionHeaderTopPadding(), 0);
    EXPECT_DOUBLE_EQ(table->labelWidthPercentage(), 0.4);

    auto header = table->tableViewSectionHeaderForHeight(40);
    EXPECT_EQ(header->frame(), Rect(0, 0, 320, 40));
    header->layoutIfNeeded();
    EXPECT_EQ(header->titleLabel()->frame(), Rect(17, 0, 320 - 34, 32));
    EXPECT_TRUE(header->titleLabel()->font().isBold());
    EXPECT_EQ(header->backgroundColor(), uiColor(ColorConstants::menuButtonColor()));
}

TEST(TableKit, CellStylesShareTheUsableWidth) {
    auto value1 = cell(TableViewCellStyle::Value1, "Sunrise", "06:12");
    auto plain = cell(TableViewCellStyle::Default, "Calendar");
    auto indexed = cell(TableViewCellStyle::Default, "Berlin");
    indexed->setHasTableIndex(true);
    auto withImage = cell(TableViewCellStyle::Default, "Camera");
    withImage->imageView()->setImage(platform::Image::named("moon"));
    auto subtitle = cell(TableViewCellStyle::Subtitle, "Perseids", "peak 12 August");
    // A title longer than the row can show (a point named with 10 MB) stays within the row.
    auto endless = cell(TableViewCellStyle::Subtitle, "Hut " + std::string(10u << 20, 'P'), "Switzerland");
    Table t({value1, plain, indexed, withImage, subtitle, endless});
    EXPECT_LE(endless->textLabel()->frame().size.height, 64);
    EXPECT_TRUE(endless->textLabel()->isTruncated());

    // 334 wide: usable width 334 - 34 = 300, shared 40 / 60.
    EXPECT_EQ(value1->textLabel()->frame(), Rect(17, 0, 120, 64));
    EXPECT_EQ(value1->detailTextLabel()->frame(), Rect(137, 0, 180, 64));
    EXPECT_EQ(value1->detailTextLabel()->textColor(), uiColor(ColorConstants::skyvelaYellow()));
    EXPECT_EQ(value1->detailTextLabel()->textAlignment(), platform::TextAlignment::Right);
    EXPECT_EQ(plain->textLabel()->frame(), Rect(17, 0, 300, 64));
    EXPECT_EQ(indexed->textLabel()->frame().size.width, 250) << "50 points kept for the side index";
    EXPECT_EQ(withImage->textLabel()->frame().origin.x, 59.5);
    EXPECT_EQ(withImage->imageView()->frame().origin.x, 17);
    EXPECT_EQ(withImage->imageView()->frame().size.width, 34);

    const Rect title = subtitle->textLabel()->frame(), detail = subtitle->detailTextLabel()->frame();
    EXPECT_EQ(title.origin.x, 17);
    EXPECT_DOUBLE_EQ(detail.origin.y, title.origin.y + title.size.height + 2);
    EXPECT_NEAR(title.origin.y + (title.size.height + 2 + detail.size.height) / 2, 32, 1e-9) << "centred in the row";
    EXPECT_EQ(subtitle->detailTextLabel()->font().pointSize(), 15);

    t.table->setLabelWidthPercentage(0.5);
    value1->setNeedsLayout();
    value1->layoutIfNeeded();
    EXPECT_EQ(value1->textLabel()->frame().size.width, 150);

    EXPECT_EQ(plain->separatorLine()->frame(), Rect(0, 63, 334, 1));
    EXPECT_EQ(plain->separatorLine()->backgroundColor(), uiColor(ColorConstants::menuButtonColor()));
}

TEST(TableKit, IndicatorsOverlayAndUnderline) {
    auto c = cell(TableViewCellStyle::Default, "Metric");
    Table t({c});
    c->setAccessoryType(platform::TableViewCellAccessoryType::Checkmark);
    auto* check = dynamic_cast<platform::ImageView*>(c->accessoryView().get());
    ASSERT_TRUE(check);
    ASSERT_TRUE(check->image());
    EXPECT_TRUE(check->image()->isTemplate());
    EXPECT_EQ(check->tintColor(), uiColor(ColorConstants::skyvelaBlue()));
    c->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(check->frame().maxX(), 334 - 17);
    c->setAccessoryType(platform::TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_FALSE(c->accessoryView()) << "the disclosure type shows no indicator image";
    c->setShowDisclosureIndicator(true);
    ASSERT_TRUE(c->accessoryView());
    EXPECT_EQ(c->accessoryView()->tintColor(), uiColor(ColorConstants::tableTextColor()));

    auto sw = KTSwitch::create({0, 0, 50, 30});
    c->setAccessoryView(sw);
    c->setNeedsLayout();
    c->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(sw->frame().maxX(), 334 - 17 + 4) << "a switch sits 4 points further right";

    c->setActive(true);
    ASSERT_TRUE(c->activeLine());
    EXPECT_FALSE(c->activeLine()->isHidden());
    EXPECT_EQ(c->activeLine()->frame(), Rect(0, 62, 334, 2));
    c->setDisabled(true);
    EXPECT_FALSE(c->active()) << "disabling clears the flag";
    EXPECT_FALSE(c->activeLine()->isHidden()) << "but leaves the underline as it was";
    ASSERT_TRUE(c->overlayView());
    EXPECT_EQ(c->subviews().back().get(), c->overlayView()) << "the overlay lies on top";
    c->setDisabled(false);
    EXPECT_FALSE(c->overlayView());
    c->setDisabled(false);
    EXPECT_FALSE(c->overlayView());

    c->setDrawRightLine(true);
    c->setActive(true);
    EXPECT_EQ(c->rightLine()->frame(), Rect(333, 0, 1, 64));
    EXPECT_EQ(c->activeLine()->frame().size.width, 333);
    c->setHideSeparatorLine(true);
    EXPECT_TRUE(c->separatorLine()->isHidden());
}

TEST(TableKit, SelectedTitleTurnsYellow) {
    auto c = cell(TableViewCellStyle::Default, "Planner");
    Table t({c});
    c->setSelected(true, false);
    EXPECT_EQ(c->textLabel()->textColor(), uiColor(ColorConstants::skyvelaYellow()));
    c->setSelected(false, false);
    EXPECT_EQ(c->textLabel()->textColor(), uiColor(ColorConstants::tableTextColor()));
    c->setHighlightTextWhenSelected(false);
    c->setSelected(true, false);
    EXPECT_EQ(c->textLabel()->textColor(), uiColor(ColorConstants::tableTextColor()));
}

TEST(TableKit, TouchOnTheEmptyBackgroundGoesToTheDelegateOnly) {
    Table t({cell(TableViewCellStyle::Default, "One"), cell(TableViewCellStyle::Default, "Two")});
    t.window.tap({100, 400});
    EXPECT_EQ(t.rows->log, std::vector<std::string>{"background"});
    t.rows->log.clear();
    t.window.tap({100, 90});
    EXPECT_EQ(t.rows->log, std::vector<std::string>{"select 1"});
    t.rows->log.clear();
    t.rows->answersBackground = false;
    t.window.tap({100, 400});
    EXPECT_TRUE(t.rows->log.empty());
}

namespace {

class SegmentRecorder : public SVTableViewSegmentedCellDelegate {
public:
    std::vector<long> selected;
    void tableViewSegmentedCellDidSelectItem(SVTableViewSegmentedCell&, SVTableViewCell& item) override {
        selected.push_back(item.tag());
    }
};

}  // namespace

TEST(TableKit, SegmentedCellStylesFollowTheDevice) {
    struct Case {
        platform::DeviceProfile profile;
        TableViewCellStyle style;
    } cases[] = {
        {platform::DeviceProfile::plusPhone(), TableViewCellStyle::Subtitle},
        {platform::DeviceProfile::plusPhone().rotated(true), TableViewCellStyle::Value1},
        {platform::DeviceProfile::compactPhone().rotated(true), TableViewCellStyle::Subtitle},
        {platform::DeviceProfile::tabletPortrait(), TableViewCellStyle::Value1},
    };
    for (const Case& c : cases) {
        platform::TestWindow window(c.profile);
        EXPECT_EQ(SVTableViewSegmentedCell::currentCellStyle(3), c.style) << c.profile.name << c.profile.landscape;
    }
    platform::TestWindow window(platform::DeviceProfile::plusPhone().rotated(true));
    EXPECT_EQ(SVTableViewSegmentedCell::currentCellStyle(1), TableViewCellStyle::Value1);
}

TEST(TableKit, SegmentedCellSelectsOneSegmentAtATime) {
    auto segmented = SVTableViewSegmentedCell::create({"Sun", "Moon", "Milky Way"}, "segments");
    auto recorder = std::make_shared<SegmentRecorder>();
    segmented->setDelegate(recorder);
    Table t({segmented}, 334);
    ASSERT_EQ(segmented->segments().size(), 3u);
    EXPECT_EQ(segmented->selectedIndex(), 0);
    EXPECT_TRUE(segmented->segmentCellForIndex(0)->active());
    EXPECT_EQ(segmented->segmentCellForIndex(1)->frame(), Rect(112, 0, 112, 64)) << "334 / 3 rounded up";
    EXPECT_EQ(segmented->segmentCellForIndex(2)->textLabel()->textColor(), platform::Color::whiteColor());
    EXPECT_TRUE(segmented->segmentCellForIndex(1)->rightLine());
    EXPECT_TRUE(segmented->segmentCellForIndex(1)->separatorLine()->isHidden());

    t.window.tap({20, 32});
    EXPECT_TRUE(recorder->selected.empty()) << "the active segment sends nothing";
    t.window.tap({250, 32});
    EXPECT_EQ(recorder->selected, std::vector<long>{2});
    EXPECT_EQ(segmented->selectedIndex(), 2);
    EXPECT_FALSE(segmented->segmentCellForIndex(0)->active());
    EXPECT_TRUE(segmented->segmentCellForIndex(2)->active());
}

TEST(TableKit, SocialNetworkCellMakesRoomForItsIcon) {
    auto social = SVTableSocialNetworkViewCell::create(TableViewCellStyle::Default, "social");
    social->textLabel()->setText("Photo contest");
    social->socialNetworkImageView()->setImage(platform::Image::named("inputClearButton"));
    Table t({social});
    EXPECT_EQ(social->textLabel()->frame(), Rect(17 + 44, 0, 300 - 44, 64));
    const double h = platform::Image::named("inputClearButton")->size().height;
    EXPECT_EQ(social->socialNetworkImageView()->frame(), Rect(24, (64 - h) / 2, 20, h));
}

namespace {

// One titled section over the given rows, its header the table's own.
class HeadedRows : public Rows {
public:
    std::shared_ptr<SVTableViewSectionHeader> header;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int) override {
        header = static_cast<SVTableView&>(tv).tableViewSectionHeaderForHeight(32);
        header->titleLabel()->setText("Solstices");
        return header;
    }
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 32; }
};

double leftInWindow(const platform::View& v) { return v.convertRect(v.bounds(), nullptr).minX(); }
double rightInWindow(const platform::View& v) { return v.convertRect(v.bounds(), nullptr).maxX(); }

}  // namespace

// The header's title and the rows' texts start on one line, clear of the notch and the rounded
// corners, on every device shape the screens run on, also after the device turned.
TEST(TableKit, SectionHeaderTitleStartsWhereItsRowsTextStarts) {
    for (const char* name : {"phone", "phone-landscape", "compact", "compact-landscape", "plus", "plus-landscape",
                             "tablet", "tablet-landscape", "largetablet", "largetablet-landscape"}) {
        platform::TestWindow window(platform::DeviceProfile::named(name));
        auto plain = cell(TableViewCellStyle::Default, "Calendar");
        auto value = cell(TableViewCellStyle::Value1, "Sunrise", "06:12");
        auto subtitle = cell(TableViewCellStyle::Subtitle, "Units", "Metric");
        subtitle->setShowDisclosureIndicator(true);
        auto withImage = cell(TableViewCellStyle::Default, "Camera");
        withImage->imageView()->setImage(platform::Image::named("moon"));
        auto rows = std::make_shared<HeadedRows>();
        rows->cells = {plain, value, subtitle, withImage};
        auto table = SVTableView::create(window.window().bounds());
        table->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
        table->setDataSource(rows);
        table->setTableDelegate(rows);
        window.show(table);
        for (bool turned : {false, true}) {
            if (turned) window.rotate(!window.profile().landscape);
            SCOPED_TRACE(std::string(name) + (turned ? ", turned" : ""));
            table->layoutIfNeeded();
            ASSERT_TRUE(rows->header);
            const double width = window.profile().size().width;
            ASSERT_EQ(table->frame().size.width, width);
            const platform::EdgeInsets safe = window.profile().safeAreaInsets();

            const double start = leftInWindow(*rows->header->titleLabel());
            EXPECT_EQ(start, safe.left + 17);
            for (const auto& row : {plain, value, subtitle}) {
                SCOPED_TRACE(row->textLabel()->text());
                EXPECT_EQ(leftInWindow(*row->textLabel()), start);
                EXPECT_LE(rightInWindow(*row->textLabel()), width - safe.right);
            }
            EXPECT_EQ(leftInWindow(*subtitle->detailTextLabel()), start);
            EXPECT_EQ(leftInWindow(*withImage->imageView()), start) << "the row's picture stands where the texts start";
            EXPECT_EQ(leftInWindow(*withImage->textLabel()), start + 42.5);
            EXPECT_LE(rightInWindow(*value->detailTextLabel()), width - safe.right) << "the value stays clear of the notch";
            EXPECT_LE(rightInWindow(*rows->header->titleLabel()), width - safe.right);
        }
    }
}
