#pragma once
// The results of the search at an azimuth: the days on which the sun or the moon passes the
// azimuth while up (sun from -1 degree, moon from 0), with time, elevation, the height the body
// stands above the target pin, and the body's icon; the days below the horizon when there are no
// others. Its twin at an azimuth and elevation lists every hit with its azimuth and elevation.
#include <memory>
#include <string>
#include <vector>

#include "find/results/FindResultsViewController.h"
#include "ui/SVTableViewCell.h"
#include "ui/UIFindBodyImageIcon.h"
#include "ui/UITableViewColumnHeader.h"

namespace skyvela {

// The column header: a title and sortable columns (date 101, value columns, phase 105 for the moon).
class BodyAtAzTableHeaderView : public platform::View {
public:
    static std::shared_ptr<BodyAtAzTableHeaderView> initWithFrame(platform::Rect frame, const std::string& title,
                                                                  long sortedColumn, bool ascending, int body,
                                                                  bool azimuthAndElevation = false);
    platform::Label* azimuthTitleLabel() const { return titleLabel_.get(); }
    const std::shared_ptr<UITableViewColumnHeader>& dateHeader() const { return dateHeader_; }
    // Elevation and height (tags 103, 103), or azimuth and elevation (103, 104).
    const std::shared_ptr<UITableViewColumnHeader>& firstValueHeader() const { return firstHeader_; }
    const std::shared_ptr<UITableViewColumnHeader>& secondValueHeader() const { return secondHeader_; }
    const std::shared_ptr<UITableViewColumnHeader>& phaseColumn() const { return phaseColumn_; }
    std::vector<std::shared_ptr<UITableViewColumnHeader>> headers() const;
    void layoutSubviews() override;

    // The smallest a column title shrinks to, and the room left between the two value columns.
    static constexpr double kHeaderMinimumScale = 0.7;
    static constexpr double kHeaderGap = 6;

protected:
    explicit BodyAtAzTableHeaderView(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<UITableViewColumnHeader> dateHeader_, firstHeader_, secondHeader_, phaseColumn_;
};

// One result row: week day, date, time, two value columns and the icon.
class BodyAtAzViewCell : public SVTableViewCell {
public:
    static std::shared_ptr<BodyAtAzViewCell> create(int body, double viewWidth, bool azimuthAndElevation);
    platform::Label* weekNameLabel() const { return weekName_.get(); }
    platform::Label* dateLabel() const { return date_.get(); }
    platform::Label* timeLabel() const { return time_.get(); }
    // Elevation and height, or azimuth and elevation.
    platform::Label* firstValueLabel() const { return first_.get(); }
    platform::Label* secondValueLabel() const { return second_.get(); }
    UIFindBodyImageIcon* icon() const { return icon_.get(); }
    void layoutSubviews() override;

protected:
    BodyAtAzViewCell() : SVTableViewCell(platform::TableViewCellStyle::Default, "findResult") {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    std::shared_ptr<platform::Label> weekName_, date_, time_, first_, second_;
    std::shared_ptr<UIFindBodyImageIcon> icon_;
};

class BodyAtAzFindResultViewController : public FindResultsViewController {
public:
    static constexpr const char* kClassName = "BodyAtAzFindResultViewController";
    static std::shared_ptr<BodyAtAzFindResultViewController> create() {
        return platform::makeShared<BodyAtAzFindResultViewController>();
    }
    // The height column: tan(elevation) x distance in the user's units, ">9999" above that, "--"
    // below the horizon.
    static std::string heightText(float elevation, float pinsDistance);
    static bool isPositive(int body, const SVFindResultBodyAtAzimuth& result);

    void setAzimuth(double a) { azimuth_ = a; }
    double azimuth() const { return azimuth_; }
    void setPinsDistance(float d) { pinsDistance_ = d; }
    float pinsDistance() const { return pinsDistance_; }
    const std::optional<FindResults>& positiveResults() const { return positiveResults_; }
    BodyAtAzTableHeaderView* tableHeaderView() const { return tableHeaderView_.get(); }

    std::shared_ptr<FindOperation> findOperation() override;
    std::optional<std::string> noDataMessageForBody(int body) override;
    const FindResults& resultsArray() const override;
    void sortTable() override;
    void didTapAlertOkButton() override;
    void didPerformeStepWithResult(FindOperation& operation,
                                   const std::shared_ptr<SVFindResultBodyAtAzimuth>& result) override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;
    std::optional<double> tableViewHeightForHeaderInSection(platform::TableView&, int) override { return 64; }

protected:
    BodyAtAzFindResultViewController() { insertRowsWhileCalculating_ = false; }
    void findResultsUnloadView() override;
    // The common part of both screens' rows and headers.
    std::shared_ptr<platform::View> headerWithTitle(platform::TableView& tv, const std::string& title,
                                                    bool azimuthAndElevation);
    std::shared_ptr<BodyAtAzViewCell> cellFor(platform::TableView& tv, const SVFindResultBodyAtAzimuth& result,
                                              bool azimuthAndElevation);
    std::string shownAzimuth(double trueAzimuth) const;
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

    std::shared_ptr<BodyAtAzTableHeaderView> tableHeaderView_;

private:
    double azimuth_ = 0;
    float pinsDistance_ = 0;
    std::optional<FindResults> positiveResults_;
};

class BodyAtAzElFindResultViewController : public BodyAtAzFindResultViewController {
public:
    static constexpr const char* kClassName = "BodyAtAzElFindResultViewController";
    static std::shared_ptr<BodyAtAzElFindResultViewController> create() {
        return platform::makeShared<BodyAtAzElFindResultViewController>();
    }
    void setAzimuthError(float e) { azimuthError_ = e; }
    void setElevation(float e) { elevation_ = e; }
    void setElevationError(float e) { elevationError_ = e; }
    float azimuthError() const { return azimuthError_; }
    float elevation() const { return elevation_; }
    float elevationError() const { return elevationError_; }

    std::shared_ptr<FindOperation> findOperation() override;
    std::optional<std::string> noDataMessageForBody(int body) override;
    const FindResults& resultsArray() const override { return results(); }
    void sortTable() override;
    void didTapAlertOkButton() override { FindResultsViewController::didTapAlertOkButton(); }
    void didPerformeStepWithResult(FindOperation& operation,
                                   const std::shared_ptr<SVFindResultBodyAtAzimuth>& result) override {
        FindResultsViewController::didPerformeStepWithResult(operation, result);
    }
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override { FindResultsViewController::viewDidAppear(animated); }
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tv,
                                                                           const platform::IndexPath& path) override;
    std::shared_ptr<platform::View> tableViewViewForHeaderInSection(platform::TableView& tv, int section) override;

protected:
    BodyAtAzElFindResultViewController() { insertRowsWhileCalculating_ = true; }
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);

private:
    float azimuthError_ = 0, elevation_ = 0, elevationError_ = 0;
};

}  // namespace skyvela
