#include "meteors/screen/MeteorShowerElevationsView.h"

#include <algorithm>

#include "platform/foundation/Bundle.h"

namespace skyvela {

void MeteorShowerElevationsView::setUp() {
    platform::View::setUp();
    numberFormatter_.setMinimumIntegerDigits(1);
    table_ = SVTableView::create({});
    table_->setBounces(false);
    table_->setBackgroundColor(platform::Color::clearColor());
    const auto self = sharedAs<MeteorShowerElevationsView>();
    table_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table_->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
    addSubview(table_);
}

void MeteorShowerElevationsView::updateData(MeteorShowerManager& manager) {
    moonAzimuth_ = manager.azimuthForTrueNorth(manager.moonPosition().azimuth_);
    moonElevation_ = manager.moonPosition().elevation_;
    selectedShower_ = manager.selectedMeteorShower();
    azimuthManager_ = &manager.azimuthManager();
    meteorShowers_ = manager.activeShowers();
    std::stable_sort(meteorShowers_.begin(), meteorShowers_.end(), [](const MeteorShowerPtr& a, const MeteorShowerPtr& b) {
        if (a->meteorsPerHour != b->meteorsPerHour) return a->meteorsPerHour > b->meteorsPerHour;
        return a->name < b->name;
    });
    table_->reloadData();
    setNeedsLayout();
}

std::string MeteorShowerElevationsView::degrees(double value, long maxDigits) {
    numberFormatter_.setMinimumFractionDigits(0);
    numberFormatter_.setMaximumFractionDigits(maxDigits);
    return numberFormatter_.stringFromNumber(value) + "°";
}

std::shared_ptr<platform::View> MeteorShowerElevationsView::tableViewViewForHeaderInSection(platform::TableView& tv,
                                                                                             int) {
    auto header = MeteorShowerCell::create("Header");
    header->setFrame({0, 0, tv.bounds().width(), 26});
    header->nameLabel()->setText("");
    header->azimuthLabel()->setText(platform::localizedString("ephemeris_azimuth", "Ephemeris"));
    header->elevationLabel()->setText(platform::localizedString("ephemeris_elevation", "Ephemeris"));
    header->rateLabel()->setText(platform::localizedString("meteors_rate_abbr", "Ephemeris"));
    for (auto* l : {header->azimuthLabel(), header->elevationLabel(), header->rateLabel()}) {
        l->setTextColor(platform::Color::whiteColor());
    }
    return header;
}

std::shared_ptr<platform::TableViewCell> MeteorShowerElevationsView::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MeteorShowerCell>(tv.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = MeteorShowerCell::create("Cell");
    if (path.row == 0) {
        cell->nameLabel()->setText(platform::localizedString("body_moon", "Ephemeris"));
        cell->azimuthLabel()->setText(degrees(moonAzimuth_, 1));
        cell->elevationLabel()->setText(degrees(moonElevation_, 2));
        cell->rateLabel()->setText("");
        cell->setSelected(false, false);
        return cell;
    }
    const MeteorShowerPtr& shower = meteorShowers_[static_cast<std::size_t>(path.row - 1)];
    cell->nameLabel()->setText(shower->translatedName());
    const double azimuth = azimuthManager_ ? azimuthManager_->azimuthForAzimuthWithTrueNorth(shower->azimuth) : shower->azimuth;
    cell->azimuthLabel()->setText(degrees(azimuth, 1));
    cell->elevationLabel()->setText(degrees(shower->elevation, 2));
    cell->rateLabel()->setText(MeteorShower::stringForMeteorRate(shower->meteorsPerHour, numberFormatter_));
    cell->setSelected(shower == selectedShower_, false);
    return cell;
}

void MeteorShowerElevationsView::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                  const platform::IndexPath& path) {
    if (path.row == 0) return;
    const MeteorShowerPtr shower = meteorShowers_[static_cast<std::size_t>(path.row - 1)];
    if (shower != selectedShower_) {
        selectedShower_ = shower;
        if (auto d = delegate_.lock()) d->didSelectMeteorShower(shower);
    }
    tv.reloadData();
}

void MeteorShowerElevationsView::layoutSubviews() {
    table_->setFrame({9, 20, bounds().width() - 26, tableHeight()});
}

}  // namespace skyvela
