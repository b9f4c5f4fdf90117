#include "map/screens/MapLayersViewController.h"

#include <cmath>
#include <cstdio>

#include "core/geo/ColorConstants.h"
#include "core/geo/DistanceUnitsManager.h"
#include "map/MapType.h"
#include "map/screens/MapTypeViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "ui/DetailViewController.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

using platform::IndexPath;

namespace {

std::string text(const char* key, const char* table = "Ephemeris") {
    return platform::Bundle::mainBundle().localizedStringForKey(key, "", table);
}

struct LayerRowInfo {
    const char* titleKey;
    bool disclosure;
};
constexpr LayerRowInfo kLayerRows[7] = {
    {"body_sun", true},  {"body_moon", true},  {"milky_way", false},      {"meteor_shower", true},
    {"eclipse", true},   {"twilights", false}, {"planner_shadow", true},
};

}  // namespace

std::shared_ptr<MapLayersViewController> MapLayersViewController::initWithMapSettings(std::shared_ptr<MapSettings> settings) {
    auto vc = platform::makeShared<MapLayersViewController>(std::move(settings));
    vc->setTitle(text("settings_map"));
    std::weak_ptr<platform::Responder> weak = vc;
    vc->navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = std::dynamic_pointer_cast<MapLayersViewController>(weak.lock())) s->doDone();
        }));
    vc->toolsBar_ = MapLayerToolsBar::create({});
    vc->toolsBar_->setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    vc->toolsBar_->setTag(kToolsBarTag);
    vc->toolsBar_->setDelegate(std::dynamic_pointer_cast<MapLayerBarDelegate>(vc->selfShared()));
    return vc;
}

std::shared_ptr<platform::ViewController> MapLayersViewController::selfShared() {
    return std::dynamic_pointer_cast<platform::ViewController>(shared_from_this());
}

// --- View ----------------------------------------------------------------------------------------------------------

void MapLayersViewController::loadView() {
    auto v = platform::View::create({0, 0, kPopoverWidth, kPopoverHeight});
    modeBar_ = MapLayerModeBar::create({0, 0, kPopoverWidth, modeBarHeight()});
    table_ = SVTableView::create({0, modeBarHeight(), kPopoverWidth, kPopoverHeight - modeBarHeight()});
    v->addSubview(modeBar_);
    v->addSubview(table_);
    setView(v);
}

void MapLayersViewController::viewWillLayoutSubviews() {
    platform::ViewController::viewWillLayoutSubviews();
    const platform::Rect b = view()->bounds();
    const double h = modeBarHeight();
    // Between the sides of the safe area (a phone turned sideways has its notch and rounded
    // corners there); the screen's own colour fills the rest.
    const platform::EdgeInsets safe = view()->safeAreaInsets();
    const double x = safe.left, w = std::max(0.0, b.size.width - safe.left - safe.right);
    modeBar_->setFrame({x, 0, w, h});
    table_->setFrame({x, h, w, std::max(0.0, b.size.height - h)});
}

void MapLayersViewController::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    const platform::Color background = uiColor(ColorConstants::menuBackgroundColor());
    view()->setBackgroundColor(background);
    table_->setBackgroundColor(background);
    table_->setSeparatorColor(background);
    table_->setClipsToBounds(true);
    table_->setDataSource(std::dynamic_pointer_cast<platform::TableViewDataSource>(selfShared()));
    table_->setTableDelegate(std::dynamic_pointer_cast<platform::TableViewDelegate>(selfShared()));
    if (mapSettings_) {
        showPlannerMode(mapSettings_->plannerMode());
        // The effective tool: drone footprint in drone mode; a stored drone footprint reads none.
        const MapCalculatorType tool = mapSettings_->currentMapTool();
        toolsBar_->selectButtonWithId(static_cast<long>(tool));
        mapSettings_->setCurrentMapTool(tool);
    }
    modeBar_->setDelegate(std::dynamic_pointer_cast<MapLayerBarDelegate>(selfShared()));
}

void MapLayersViewController::viewWillAppear(bool animated) {
    platform::ViewController::viewWillAppear(animated);
    // Back from a sub-screen: show what it changed.
    if (auto selected = table_->indexPathForSelectedRow())
        table_->reloadRowsAtIndexPaths({*selected}, platform::TableViewRowAnimation::None);
}

void MapLayersViewController::viewDidAppear(bool animated) {
    platform::ViewController::viewDidAppear(animated);
    if (auto selected = table_->indexPathForSelectedRow()) table_->deselectRowAtIndexPath(*selected, false);
    subScreenKeepAlive_.reset();
    if (!mapSettings_) return;
    // A layer switched on whose picker was left without a choice ends hidden.
    auto eclipse = mapSettings_->eclipseLayer();
    if (eclipse && eclipse->isVisible() && !eclipse->selectedEclipse()) {
        eclipse->setIsVisible(false);
        reloadLayerRow(eclipseRow, platform::TableViewRowAnimation::None);
    }
    auto meteor = mapSettings_->meteorShowerLayer();
    if (meteor && meteor->isVisible() && meteor->selectedMeteorShowerId() == -1) {
        meteor->setIsVisible(false);
        reloadLayerRow(meteorShowerRow, platform::TableViewRowAnimation::None);
    }
}

double MapLayersViewController::modeBarHeight() {
    return MapLayerBar::kButtonHeight + 2 * MapLayerBar::kMargin;
}

// --- Done and modes --------------------------------------------------------------------------------------------

void MapLayersViewController::doDone() {
    if (auto d = delegate_.lock()) d->didChangeWithMapSettings(mapSettings_, *this);
}

void MapLayersViewController::showPlannerMode(PlannerMode mode) {
    if (mapSettings_) mapSettings_->setPlannerMode(mode);
    const bool drone = mode == PlannerMode::Drone;
    if (auto b = modeBar_->cameraButton()) b->setButtonEnabled(!drone);
    if (auto b = modeBar_->droneButton()) b->setButtonEnabled(drone);
}

void MapLayersViewController::selectTool(MapCalculatorType tool) {
    toolsBar_->selectButtonWithId(static_cast<long>(tool));
    if (mapSettings_) mapSettings_->setCurrentMapTool(tool);
}

void MapLayersViewController::mapLayerBarDidTapOnButton(MapLayerBar& bar, MapLayerButton& button) {
    if (&bar == modeBar_.get()) {
        const PlannerMode mode = button.buttonId() == 1 ? PlannerMode::Drone : PlannerMode::Camera;
        showPlannerMode(mode);
        if (auto cell = std::dynamic_pointer_cast<SVTableViewCell>(table_->cellForRowAtIndexPath({toolsSection, 0})))
            cell->setDisabled(mode == PlannerMode::Drone);
    } else if (&bar == toolsBar_.get()) {
        if (auto tool = mapCalculatorTypeFromRaw(button.buttonId())) selectTool(*tool);
    }
}

// --- Texts ------------------------------------------------------------------------------------------------------------

std::string MapLayersViewController::objectHeightText(float metres, bool imperial) {
    double value = imperial ? metres * 3.28084 : metres;
    // One decimal at most, halves rounded up, no grouping.
    value = std::floor(value * 10 + 0.5) / 10;
    char number[64];
    if (std::fabs(value - std::round(value)) < 1e-9)
        std::snprintf(number, sizeof number, "%.0f", value);
    else
        std::snprintf(number, sizeof number, "%.1f", value);
    return text("planner_shadow_object_height") + ": " + number + text(imperial ? "unit_abbr_ft" : "unit_abbr_m", "Common");
}

bool MapLayersViewController::shadowRowDisabled() const {
    return mapSettings_ && !mapSettings_->isSunVisible() && !mapSettings_->isMoonVisible();
}

// --- Table ---------------------------------------------------------------------------------------------------------------

std::optional<double> MapLayersViewController::tableViewHeightForHeaderInSection(platform::TableView&, int section) {
    switch (section) {
        case mapTypeSection: return 0;
        case toolsSection:
        case layersSection: return 42;
        default: return 20;
    }
}

std::shared_ptr<platform::View> MapLayersViewController::tableViewViewForHeaderInSection(platform::TableView&, int section) {
    if (section == toolsSection) return MapLayersTableHeaderView::create(text("map_tools"));
    if (section == layersSection) return MapLayersTableHeaderView::create(text("map_layers"));
    return MapLayersTableHeaderView::create(std::nullopt);
}

std::shared_ptr<platform::TableViewCell> MapLayersViewController::tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                                                const IndexPath& path) {
    const platform::Color selectedBackground = uiColor(ColorConstants::menuButtonColor()).withAlpha(0.2);
    if (path.section == mapTypeSection) {
        auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("cellSubtitle"));
        if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "cellSubtitle");
        cell->setSelectedBackgroundColor(selectedBackground);
        cell->setHighlightTextWhenSelected(false);
        cell->setShowDisclosureIndicator(true);
        cell->detailTextLabel()->setTextColor(platform::Color::yellowColor());
        cell->textLabel()->setText(text("settings_map_type_field", "Common"));
        const long raw = mapSettings_ ? mapSettings_->mapType() : 9;
        cell->detailTextLabel()->setText(
            MapTypeHelper::mapTypeToString(MapType::fromRaw(raw).value_or(MapType::appleStandard), true));
        cell->setDisabled(false);
        return cell;
    }
    if (path.section == toolsSection) {
        auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("cellWithButtons"));
        if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "cellWithButtons");
        cell->setSelectedBackgroundColor(selectedBackground);
        cell->setShowDisclosureIndicator(false);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
        cell->setDisabled(mapSettings_ && mapSettings_->plannerMode() == PlannerMode::Drone);
        if (!cell->viewWithTag(kToolsBarTag)) {
            toolsBar_->setFrame(cell->bounds());
            cell->addSubview(toolsBar_);
            // The dimming stays above the bar.
            if (auto* overlay = cell->overlayView()) cell->bringSubviewToFront(overlay);
        }
        return cell;
    }
    if (path.section == layersSection) {
        auto cell = std::dynamic_pointer_cast<MapLayerTableViewCell>(tv.dequeueReusableCellWithIdentifier("cellVisibility"));
        if (!cell) cell = MapLayerTableViewCell::create(platform::TableViewCellStyle::Subtitle, "cellVisibility");
        cell->setSelectedBackgroundColor(selectedBackground);
        cell->detailTextLabel()->setTextColor(platform::Color::yellowColor());
        const auto row = static_cast<LayerRow>(path.row);
        cell->textLabel()->setText(text(kLayerRows[path.row].titleKey));
        cell->setShowDisclosureIndicator(kLayerRows[path.row].disclosure);
        std::string detail;
        bool visible = false;
        if (mapSettings_) {
            const MapSettings& s = *mapSettings_;
            switch (row) {
                case sunRow:
                    visible = s.isSunVisible();
                    if (s.sunLayer()) detail = PlannerBodyLayerModeTitle(s.sunLayer()->mode());
                    break;
                case moonRow:
                    visible = s.isMoonVisible();
                    if (s.moonLayer()) detail = PlannerBodyLayerModeTitle(s.moonLayer()->mode());
                    break;
                case milkyWayRow: visible = s.isMilkyWayVisible(); break;
                case meteorShowerRow:
                    visible = s.isMeteorShowerVisible();
                    if (s.meteorShowerLayer()) detail = s.meteorShowerLayer()->title().value_or("");
                    break;
                case eclipseRow:
                    visible = s.isEclipseVisible();
                    if (s.eclipseLayer() && s.eclipseLayer()->selectedEclipse()) {
                        const std::string& name = *s.eclipseLayer()->selectedEclipse();
                        detail = subScreens().eclipseDescription ? subScreens().eclipseDescription(name) : name;
                    }
                    break;
                case twilightsRow: visible = s.isTwilightsVisible(); break;
                case shadowRow:
                    visible = s.isShadowVisible();
                    if (s.shadowLayer())
                        detail = objectHeightText(s.shadowLayer()->objectHeight(),
                                                  DistanceUnitsManager::sharedInstance().currentUnits() == 1);
                    break;
            }
        }
        cell->detailTextLabel()->setText(detail);
        cell->setLayerVisible(visible);
        cell->setDisabled(row == shadowRow && shadowRowDisabled());
        cell->setLayerDelegate(std::dynamic_pointer_cast<MapLayerTableViewCellDelegate>(selfShared()));
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("cell"));
    if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "cell");
    cell->setSelectedBackgroundColor(selectedBackground);
    cell->textLabel()->setText(text("map_layers_reset"));
    cell->setTextColor(uiColor(ColorConstants::skyvelaBlue()));
    return cell;
}

void MapLayersViewController::reloadLayerRow(LayerRow row, platform::TableViewRowAnimation animation) {
    table_->reloadRowsAtIndexPaths({IndexPath{layersSection, row}}, animation);
}

// --- Taps -----------------------------------------------------------------------------------------------------------------

void MapLayersViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv, const IndexPath& path) {
    if (!mapSettings_) return;
    auto* nav = navigationController();
    if (path.section == mapTypeSection) {
        auto picker = MapTypeViewController::initWithMapType(
            MapType::fromRaw(mapSettings_->mapType()).value_or(MapType::appleStandard));
        picker->setDelegate(std::dynamic_pointer_cast<CheckmarkTableViewControllerDelegate>(selfShared()));
        if (nav) nav->pushViewController(picker, true);
        return;
    }
    if (path.section == layersSection) {
        switch (static_cast<LayerRow>(path.row)) {
            case sunRow:
            case moonRow: {
                const bool sun = path.row == sunRow;
                auto options =
                    MapLayerSettingsBodyViewController::initWithLayer(sun ? mapSettings_->sunLayer() : mapSettings_->moonLayer(), sun);
                options->setDelegate(std::dynamic_pointer_cast<MapLayerSettingsBodyViewControllerDelegate>(selfShared()));
                if (nav) nav->pushViewController(options, true);
                return;
            }
            case shadowRow: openObjectHeight(); return;
            case eclipseRow: openEclipseList(); return;
            case meteorShowerRow: openMeteorCalendar(); return;
            default: return;
        }
    }
    if (path.section == resetSection) {
        // Only the copy: Done carries it to the planner and the store; leaving without Done keeps both as they were.
        mapSettings_->resetLayerValues();
        showPlannerMode(mapSettings_->plannerMode());
        selectTool(mapSettings_->currentMapTool());
        tv.reloadData();
    }
}

void MapLayersViewController::mapLayerTableViewCellDidTapVisibility(MapLayerTableViewCell& cell) {
    auto path = table_->indexPathForCell(&cell);
    if (!path || path->section != layersSection || !mapSettings_) return;
    MapSettings& s = *mapSettings_;
    std::vector<IndexPath> rows{*path};
    const auto flip = [](const std::shared_ptr<MapLayerState>& l) {
        if (l) l->setIsVisible(!l->isVisible());
    };
    switch (static_cast<LayerRow>(path->row)) {
        case sunRow: flip(s.sunLayer()); rows.push_back({layersSection, shadowRow}); break;
        case moonRow: flip(s.moonLayer()); rows.push_back({layersSection, shadowRow}); break;
        case milkyWayRow: flip(s.milkyWayLayer()); break;
        case meteorShowerRow: flip(s.meteorShowerLayer()); break;
        case eclipseRow: flip(s.eclipseLayer()); break;
        case twilightsRow: flip(s.twilightsLayer()); break;
        case shadowRow: flip(s.shadowLayer()); break;
    }
    if (path->row == eclipseRow && s.eclipseLayer() && !s.eclipseLayer()->selectedEclipse()) openEclipseList();
    if (path->row == meteorShowerRow && s.meteorShowerLayer() && s.meteorShowerLayer()->selectedMeteorShowerId() == -1)
        openMeteorCalendar();
    table_->reloadRowsAtIndexPaths(rows, platform::TableViewRowAnimation::None);
}

// --- Sub-screens -------------------------------------------------------------------------------------------------------

void MapLayersViewController::pushSubScreen(const char* className, const std::function<MapLayersSubScreens::Made()>& maker) {
    auto* nav = navigationController();
    if (!nav) return;
    std::shared_ptr<platform::ViewController> screen;
    if (maker) {
        auto made = maker();
        screen = made.screen;
        subScreenKeepAlive_ = made.keepAlive;
    }
    if (!screen) screen = DetailViewController::controllerWithClassName(className);
    if (!screen) screen = DetailViewController::controllerWithClassName("NotBuiltViewController");
    if (!screen) return;
    if (screen->title().empty()) screen->setTitle(className);
    nav->pushViewController(screen, true);
}

void MapLayersViewController::openObjectHeight() {
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    const auto& make = subScreens().objectHeight;
    const float height = mapSettings_->shadowLayer() ? mapSettings_->shadowLayer()->objectHeight() : 100.0f;
    pushSubScreen(kObjectHeightClassName, make ? std::function<MapLayersSubScreens::Made()>([make, height, weak] {
        return make(height, [weak](float metres) {
            if (auto s = std::dynamic_pointer_cast<MapLayersViewController>(weak.lock())) s->didChangeObjectHeight(metres);
        });
    }) : nullptr);
}

void MapLayersViewController::openEclipseList() {
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    const auto& make = subScreens().eclipseList;
    pushSubScreen(kEclipseListClassName, make ? std::function<MapLayersSubScreens::Made()>([make, weak] {
        return make([weak](const std::string& name) {
            if (auto s = std::dynamic_pointer_cast<MapLayersViewController>(weak.lock())) s->didSelectEclipseName(name);
        });
    }) : nullptr);
}

void MapLayersViewController::openMeteorCalendar() {
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    const auto& make = subScreens().meteorCalendar;
    pushSubScreen(kMeteorCalendarClassName, make ? std::function<MapLayersSubScreens::Made()>([make, weak] {
        return make([weak](long id, const std::string& name, std::int32_t year) {
            if (auto s = std::dynamic_pointer_cast<MapLayersViewController>(weak.lock())) s->didSelectMeteorShower(id, name, year);
        });
    }) : nullptr);
}

void MapLayersViewController::didChangeObjectHeight(float metres) {
    if (mapSettings_ && mapSettings_->shadowLayer()) mapSettings_->shadowLayer()->setObjectHeight(metres);
}

void MapLayersViewController::didSelectEclipseName(const std::string& name) {
    if (!mapSettings_ || !mapSettings_->eclipseLayer()) return;
    auto layer = mapSettings_->eclipseLayer();
    layer->setSelectedEclipse(name);
    if (!layer->isVisible()) layer->setIsVisible(true);
    reloadLayerRow(eclipseRow, platform::TableViewRowAnimation::Fade);
}

void MapLayersViewController::didSelectMeteorShower(long meteorId, const std::string& name, std::int32_t year) {
    if (!mapSettings_ || !mapSettings_->meteorShowerLayer()) return;
    auto layer = mapSettings_->meteorShowerLayer();
    layer->setSelectedMeteorShowerId(meteorId);
    layer->setSelectedMeteorShowerName(name);
    layer->setSelectedYear(year);
    if (!layer->isVisible() && meteorId != -1) layer->setIsVisible(true);
    reloadLayerRow(meteorShowerRow, platform::TableViewRowAnimation::Fade);
}

void MapLayersViewController::tableViewDidSelectValue(platform::TableView&, const std::any& value) {
    if (!mapSettings_) return;
    if (const auto* type = std::any_cast<long>(&value)) {
        mapSettings_->setMapType(*type);
        table_->reloadRowsAtIndexPaths({IndexPath{mapTypeSection, 0}}, platform::TableViewRowAnimation::Fade);
    } else if (const auto* name = std::any_cast<std::string>(&value)) {
        didSelectEclipseName(*name);
    }
}

}  // namespace skyvela
