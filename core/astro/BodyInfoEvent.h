#pragma once
// One event of an information screen's event path: an instant with a name and a subtitle,
// where it is drawn, whether it is the active one, and its subevents in time order.
#include <memory>
#include <string>
#include <vector>


namespace skyvela {

class BodyInfoEvent {
public:
    // Where the event is drawn, in points. As on the platform, a point on the far edges lies
    // outside, and an empty frame contains nothing.
    struct Frame {
        double x = 0.0;
        double y = 0.0;
        double width = 0.0;
        double height = 0.0;
        bool contains(double px, double py) const;
        bool operator==(const Frame&) const = default;
    };

    static std::shared_ptr<BodyInfoEvent> create(double mjd, std::string name);
    virtual ~BodyInfoEvent() = default;

    double mjd() const { return mjd_; }
    const std::string& name() const { return name_; }
    const std::string& subtitle() const { return subtitle_; }
    bool isActive() const { return isActive_; }
    const Frame& frame() const { return frame_; }
    const std::vector<std::shared_ptr<BodyInfoEvent>>& subevents() const { return subevents_; }

    void setMjd(double v) { mjd_ = v; }
    void setName(std::string v) { name_ = std::move(v); }
    void setSubtitle(std::string v) { subtitle_ = std::move(v); }
    void setIsActive(bool v) { isActive_ = v; }
    void setFrame(const Frame& v) { frame_ = v; }
    void setSubevents(std::vector<std::shared_ptr<BodyInfoEvent>> v) { subevents_ = std::move(v); }

    // Appends and keeps the subevents sorted by mjd.
    void addSubevent(std::shared_ptr<BodyInfoEvent> event);
    void sortEvents();
    // The mjd of the first subevent (in list order) whose frame contains the point; -1 if none.
    double mjdForSubeventAtPoint(double x, double y) const;
    // The event's time as text.
    std::string timeString() const;

protected:
    BodyInfoEvent(double mjd, std::string name) : mjd_(mjd), name_(std::move(name)) {}

private:
    double mjd_;
    std::string name_;
    std::string subtitle_;
    bool isActive_ = false;
    Frame frame_;
    std::vector<std::shared_ptr<BodyInfoEvent>> subevents_;
};

}  // namespace skyvela
