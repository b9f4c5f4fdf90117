#pragma once
// A time-lapse: the clip's frame rate and length, the event's duration and the interval between
// shots; any three give the fourth. Durations in seconds, sizes in megabytes.
#include <optional>

namespace skyvela {

class Timelapse {
public:
    // The shooting interval starts at 0.
    Timelapse(int fps, double clipLength, double eventDuration, double imageSize)
        : fps_(fps), clipLength_(clipLength), eventDuration_(eventDuration), imageSize_(imageSize) {}

    double shootingInterval() const { return shootingInterval_; }
    void setShootingInterval(double seconds) { shootingInterval_ = seconds; }
    int fps() const { return fps_; }
    void setFps(int fps) { fps_ = fps; }
    double clipLength() const { return clipLength_; }
    void setClipLength(double seconds) { clipLength_ = seconds; }
    double eventDuration() const { return eventDuration_; }
    void setEventDuration(double seconds) { eventDuration_ = seconds; }
    double imageSize() const { return imageSize_; }
    void setImageSize(double megabytes) { imageSize_ = megabytes; }

    // Each returns false and changes nothing for invalid input: a frame rate, clip length, event
    // duration or interval that is not positive and finite where the calculation needs it.
    bool calculateShootingInterval();
    bool calculateClipLength();
    bool calculateEventDuration();

    // Nothing without a positive interval and a finite event duration.
    std::optional<int> numberOfPhotos() const;
    std::optional<float> totalMemoryUsage() const;

private:
    double shootingInterval_ = 0;
    int fps_;
    double clipLength_;
    double eventDuration_;
    double imageSize_;
};

}  // namespace skyvela
