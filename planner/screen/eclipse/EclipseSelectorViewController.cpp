#include "planner/screen/eclipse/EclipseSelectorViewController.h"

#include <algorithm>
#include <cstdio>

#include "core/astro/EkPosition.h"
#include "core/astro/MoonEclipseCalculator.h"
#include "core/astro/SunEclipseCalculator.h"
#include "core/geo/Formatters.h"
#include "core/geo/SVObserver.h"
#include "core/geo/SkyvelaUserDefaults.h"
#include "planner/screen/eclipse/EclipseTableHeaderView.h"
#include "planner/screen/eclipse/EclipseTableViewCell.h"
#include "platform/foundation/Bundle.h"
#include "platform/sensors/LocationSource.h"
#include "platform/ui/NavigationController.h"
#include "shell/Database.h"
#include "shell/Eclipse.h"
#include "shell/EclipseLunar.h"
#include "shell/EclipseRecords.h"
#include "shell/EclipseSolar.h"
#include "shell/EclipseUtil.h"
#include "ui/MessageView.h"
#include "ui/SVTableView.h"
#include "ui/SVTableViewSectionHeader.h"
#include "ui/UITableViewColumnHeader.h"

namespace skyvela {

namespace {
constexpr const char* kEclipseNameKey = "planner_eclipseName";
}

std::shared_ptr<EclipseSelectorViewController> EclipseSelectorViewController::initWithMoc(
    std::shared_ptr<platform::ManagedObjectContext> moc) {
    auto list = platform::makeShared<EclipseSelectorViewController>(std::move(moc));
    list->currentSelectedEclipseName_ = skyvelaUserDefaults().stringForKey(kEclipseNameKey);
    return list;
}

std::shared_ptr<EclipseSelectorViewController> EclipseSelectorViewController::create() {
    return initWithMoc(Database::sharedInstance().staticManagedObjectContext());
}

std::int32_t EclipseSelectorViewController::rankForType(bool solar, std::int32_t typeCode) {
    if (solar) {
        switch (typeCode) {
            case 3: return 1;
            case 4: return 2;
            case 2: return 3;
            case 1: return 4;
            default: return 8;
        }
    }
    switch (typeCode) {
        case 3: return 1;
        case 2: return 4;
        case 1: return 5;
        default: return 9;
    }
}

std::int32_t EclipseSelectorViewController::valueForEclipseType(const Eclipse& eclipse, bool forRedPin) {
    return rankForType(eclipse.isSolarEclipse(),
                       forRedPin ? eclipse.eclipseTypeAtRedPosition() : eclipse.eclipseTypeAsInt());
}

void EclipseSelectorViewController::viewDidLoad() {
    CheckmarkTableViewController::viewDidLoad();
    setTitle(platform::localizedString("eclipse_select_eclipse", "Ephemeris"));

    auto request = Eclipse::fetchRequest();
    request.setSortDescriptors({{"mjd", true}});
    platform::Error error;
    eclipses_.clear();
    if (moc_) {
        eclipses_ = moc_->fetch<Eclipse>(request, &error);
    } else {
        error = {"EclipseSelector", 1, "No store"};
    }
    if (!error.domain.empty()) {
        std::fprintf(stderr, "Unresolved error (%s)\n", error.localizedDescription.c_str());
        eclipses_.clear();
        MessageView::showDatabaseErrorViewWithMessage(platform::localizedString("database_error_message", "Common"),
                                                      error, navigationController());
        return;
    }
    // The list spans centuries: years in full ("5/28/2000", not "5/28/00").
    dateFormatter_ = Formatters::sharedInstance().shortDateFormatter();
    dateFormatter_.setLocalizedDateFormatFromTemplate("yMd");
    computeTypesAtRedPin();
    if (auto* table = tableView()) {
        table->reloadData();
        // The chosen eclipse about the middle, the top row whole.
        if (!eclipses_.empty()) table->scrollToRowNearTheMiddle({0, indexForSelectedCell()}, false);
    }
}

void EclipseSelectorViewController::computeTypesAtRedPin() {
    hasObserver_ = false;
    // The planner's red pin; before the planner ever opened, where it opens: the device's place.
    std::optional<platform::LocationCoordinate2D> pin;
    if (auto data = skyvelaUserDefaults().dataForKey(kUserDefaultsPlannerObserver))
        if (auto observer = SVObserver::unarchive(*data)) pin = observer->coordinate();
    if (!pin)
        if (auto source = platform::LocationSource::current())
            if (auto fix = source->lastLocation(); fix && fix->horizontalAccuracy >= 0) pin = fix->coordinate;
    if (!pin) return;
    hasObserver_ = true;
    const ephemeris::EkPosition position(pin->latitude, pin->longitude, 0, 0);
    const ephemeris::SunEclipseCalculator sun;
    const ephemeris::MoonEclipseCalculator moon;
    for (auto& eclipse : eclipses_) {
        std::int32_t type = 0;
        if (eclipse->isSolarEclipse()) {
            if (auto elements = EclipseRecords::sunEclipseElements(*eclipse)) {
                ephemeris::SunEclipseTimesResult r;
                sun.CalculateTimes(position, *elements, &r);
                type = r.type;
            }
        } else if (auto elements = EclipseRecords::moonEclipseElements(*eclipse)) {
            ephemeris::MoonEclipseTimesResult r;
            moon.CalculateTimes(position, *elements, &r);
            type = r.type;
        }
        eclipse->setEclipseTypeAtRedPosition(type);
    }
}

int EclipseSelectorViewController::indexForSelectedCell() const {
    if (currentSelectedEclipseName_)
        for (std::size_t i = 0; i < eclipses_.size(); ++i)
            if (eclipses_[i]->name() == currentSelectedEclipseName_) return static_cast<int>(i);
    // None chosen (or one no longer listed): the next eclipse from now, in the list's order.
    const platform::Date now = platform::Date::now();
    for (std::size_t i = 0; i < eclipses_.size(); ++i)
        if (auto date = EclipseUtil::getEclipseDate(*eclipses_[i]); date && *date >= now) return static_cast<int>(i);
    return 0;
}

int EclipseSelectorViewController::tableViewNumberOfRowsInSection(platform::TableView&, int) {
    return static_cast<int>(eclipses_.size());
}

std::shared_ptr<platform::TableViewCell> EclipseSelectorViewController::tableViewCellForRowAtIndexPath(
    platform::TableView& tv, const platform::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<EclipseTableViewCell>(tv.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell) cell = EclipseTableViewCell::create(platform::TableViewCellStyle::Subtitle, "Cell");
    if (path.row >= 0 && path.row < static_cast<int>(eclipses_.size())) configureCell(*cell, *eclipses_[path.row]);
    return cell;
}

void EclipseSelectorViewController::configureCell(EclipseTableViewCell& cell, const Eclipse& eclipse) {
    // Without a red pin (the planner never opened) the eclipse's own date, body and type still
    // stand; only its type at the red pin is unknown.
    const bool solar = eclipse.isSolarEclipse();
    if (auto date = EclipseUtil::getEclipseDate(eclipse))
        cell.dateLabel()->setText(dateFormatter_.stringFromDate(*date));
    else
        cell.dateLabel()->setText("");
    cell.bodyLabel()->setText(platform::localizedString(solar ? "body_sun" : "body_moon", "Ephemeris"));
    std::string type;
    if (solar) {
        if (auto s = eclipse.solarEclipse()) type = s->eclipseTypeString();
    } else if (auto l = eclipse.lunarEclipse()) {
        type = l->eclipseTypeString();
    }
    cell.eclipseTypeLabel()->setText(type);
    // Without a red pin (no planner place, no device place) there is no column for it.
    cell.setShowsRedPinColumn(hasObserver_);
    cell.eclipseTypeForRedPinLabel()->setText(!hasObserver_ ? std::string()
                                              : solar       ? EclipseSolar::eclipseTypeToString(eclipse.eclipseTypeAtRedPosition())
                                                            : EclipseLunar::eclipseTypeToString(eclipse.eclipseTypeAtRedPosition()));
    cell.setCellSelected(currentSelectedEclipseName_ && eclipse.name() == currentSelectedEclipseName_);
}

std::shared_ptr<platform::View> EclipseSelectorViewController::tableViewViewForHeaderInSection(platform::TableView& tv,
                                                                                              int) {
    auto* sv = dynamic_cast<SVTableView*>(&tv);
    if (!sv) return nullptr;
    auto header = sv->tableViewSectionHeaderForHeight(64);
    header->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    headerView_ = EclipseTableHeaderView::create(header->bounds(), currentColumnSorted_, ascending_);
    headerView_->setShowsRedPinColumn(hasObserver_);
    headerView_->setAutoresizingMask(platform::AutoresizingMask::FlexibleWidth);
    std::weak_ptr<EclipseSelectorViewController> weak =
        std::static_pointer_cast<EclipseSelectorViewController>(shared_from_this());
    for (auto& column : headerView_->headers()) {
        column->addAction(platform::ControlEvents::TouchUpInside, [weak](platform::Control& c) {
            if (auto self = weak.lock()) self->titleTapped(static_cast<UITableViewColumnHeader&>(c));
        });
    }
    header->addSubview(headerView_);
    return header;
}

void EclipseSelectorViewController::titleTapped(UITableViewColumnHeader& header) {
    const long column = header.tag();
    ascending_ = column == currentColumnSorted_ ? !ascending_ : true;
    currentColumnSorted_ = column;
    sortTable();
}

void EclipseSelectorViewController::sortTable() {
    const long column = currentColumnSorted_;
    const bool asc = ascending_;
    auto before = [column, asc](const std::shared_ptr<Eclipse>& a, const std::shared_ptr<Eclipse>& b) {
        if (column == EclipseTableHeaderView::kEclipseTypeColumn || column == EclipseTableHeaderView::kRedPinTypeColumn) {
            const bool redPin = column == EclipseTableHeaderView::kRedPinTypeColumn;
            const auto ra = valueForEclipseType(*a, redPin), rb = valueForEclipseType(*b, redPin);
            if (ra != rb) return asc ? ra < rb : ra > rb;
            return a->mjd() < b->mjd();
        }
        if (column == EclipseTableHeaderView::kBodyColumn) {
            const auto ta = a->eclipseType(), tb = b->eclipseType();
            if (ta != tb) return asc ? ta < tb : tb < ta;
            return a->mjd() < b->mjd();
        }
        return asc ? a->mjd() < b->mjd() : a->mjd() > b->mjd();
    };
    std::stable_sort(eclipses_.begin(), eclipses_.end(), before);
    if (auto* table = tableView()) table->reloadData();
}

void EclipseSelectorViewController::tableViewDidSelectRowAtIndexPath(platform::TableView& tv,
                                                                     const platform::IndexPath& path) {
    if (path.row < 0 || path.row >= static_cast<int>(eclipses_.size())) return;
    auto eclipse = eclipses_[path.row];
    auto self = shared_from_this();  // the delegate may dismiss the list
    if (auto d = delegate()) d->tableViewDidSelectValue(tv, std::any(eclipse));
    if (auto* nav = navigationController()) {
        if (nav->viewControllers().size() > 1 && nav->topViewController().get() == this) nav->popViewController(true);
    }
}

}  // namespace skyvela
