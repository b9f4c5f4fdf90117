#include "map/screens/MapLayerSettingsBodyViewController.h"

#include "core/geo/ColorConstants.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "map/render/MapManager.h"
#include "map/screens/MapLayerTableViewCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "ui/KTSwitch.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIColor.h"

namespace skyvela {

namespace {
std::string ephemerisText(const char* key) {
    return platform::Bundle::mainBundle().localizedStringForKey(key, "", "Ephemeris");
}
}  // namespace

std::shared_ptr<MapLayerSettingsBodyViewController> MapLayerSettingsBodyViewController::initWithLayer(
    std::shared_ptr<PlannerBodyLayerState> layer, bool isSun) {
    auto vc = platform::makeShared<MapLayerSettingsBodyViewController>(std::move(layer), isSun);
    vc->setTitle(ephemerisText(isSun ? "body_sun" : "body_moon"));
    std::weak_ptr<platform::Responder> weak = vc;
    vc->navigationItem().setRightBarButtonItem(
        platform::BarButtonItem::withSystemItem(platform::BarButtonSystemItem::Done, [weak](platform::BarButtonItem&) {
            if (auto s = std::dynamic_pointer_cast<MapLayerSettingsBodyViewController>(weak.lock())) s->doDone();
        }));
    return vc;
}

void MapLayerSettingsBodyViewController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    auto line = platform::View::create({0, 0, view()->bounds().size.width, 1});
    line->setBackgroundColor(platform::Color(0, 0, 0, 0.2));
    line->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    view()->addSubview(line);
    if (auto* tv = tableView()) {
        tv->setBackgroundColor(uiColor(ColorConstants::menuBackgroundColor()));
        tv->setSeparatorColor(uiColor(ColorConstants::menuBackgroundColor()));
    }
}

std::shared_ptr<platform::View> MapLayerSettingsBodyViewController::tableViewViewForHeaderInSection(platform::TableView&,
                                                                                                   int section) {
    return MapLayersTableHeaderView::create(ephemerisText(section == 0 ? "map_layer_style" : "map_options"));
}

std::shared_ptr<platform::TableViewCell> MapLayerSettingsBodyViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    if (path.section == 0) {
        auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("cellCheck"));
        if (!cell) cell = SVTableViewCell::create(platform::TableViewCellStyle::Subtitle, "cellCheck");
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
        cell->setHighlightTextWhenSelected(false);
        if (auto* detail = cell->detailTextLabel()) detail->setTextColor(platform::Color::yellowColor());
        cell->textLabel()->setText(PlannerBodyLayerModeTitle(static_cast<PlannerBodyLayerMode>(path.row)));
        const bool current = layer_ && static_cast<long>(layer_->mode()) == path.row;
        cell->setAccessoryType(current ? platform::TableViewCellAccessoryType::Checkmark
                                       : platform::TableViewCellAccessoryType::None);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<SVTableViewCell>(tv.dequeueReusableCellWithIdentifier("cellSwitch"));
    if (!cell) {
        cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "cellSwitch");
        cell->setAccessoryView(KTSwitch::create({0, 0, 51, 31}));
    }
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    auto sw = std::dynamic_pointer_cast<KTSwitch>(cell->accessoryView());
    sw->removeAllActions();
    std::weak_ptr<platform::Responder> weak = shared_from_this();
    if (path.row == 0) {
        cell->textLabel()->setText(ephemerisText(isSun_ ? "layer_show_sun_size" : "layer_show_moon_size"));
        sw->setOn(layer_ && layer_->showAngularDiameter());
        sw->addAction(platform::ControlEvents::ValueChanged, [weak](platform::Control& c) {
            auto s = std::dynamic_pointer_cast<MapLayerSettingsBodyViewController>(weak.lock());
            if (auto* k = dynamic_cast<KTSwitch*>(&c); s && k) s->angularDiameterSwitchChanged(*k);
        });
    } else {
        cell->textLabel()->setText(ephemerisText("layer_show_geodesics"));
        sw->setOn(skyvelaUserDefaults().boolForKey(kUserDefaultsUseGeodesicLines));
        sw->addAction(platform::ControlEvents::ValueChanged, [weak](platform::Control& c) {
            auto s = std::dynamic_pointer_cast<MapLayerSettingsBodyViewController>(weak.lock());
            if (auto* k = dynamic_cast<KTSwitch*>(&c); s && k) s->geodesicSwitchChanged(*k);
        });
    }
    return cell;
}

void MapLayerSettingsBodyViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                          const platform::IndexPath& path) {
    if (path.section != 0 || !layer_) return;
    layer_->setMode(static_cast<PlannerBodyLayerMode>(path.row));
    tv.reloadData();
}

void MapLayerSettingsBodyViewController::angularDiameterSwitchChanged(KTSwitch& sender) {
    if (layer_) layer_->setShowAngularDiameter(sender.isOn());
}

void MapLayerSettingsBodyViewController::geodesicSwitchChanged(KTSwitch& sender) {
    auto& d = skyvelaUserDefaults();
    d.setBool(sender.isOn(), kUserDefaultsUseGeodesicLines);
    d.synchronize();
}

void MapLayerSettingsBodyViewController::doDone() {
    if (auto d = delegate_.lock()) d->didTapDone();
    dismissViewController(true);
}

}  // namespace skyvela
