#pragma once
// The header of a class of showers in the calendar: its title and a short description.
#include <memory>
#include <string>

#include "platform/ui/Label.h"

namespace skyvela {

class MeteorShowerCalendarSectionHeader : public platform::View {
public:
    static std::shared_ptr<MeteorShowerCalendarSectionHeader> create(platform::Rect frame = {}) {
        return platform::makeShared<MeteorShowerCalendarSectionHeader>(frame);
    }
    void setTitle(const std::string& title) { titleLabel_->setText(title); }
    void setDescription(const std::string& text) { descriptionLabel_->setText(text); }
    platform::Label* titleLabel() const { return titleLabel_.get(); }
    platform::Label* descriptionLabel() const { return descriptionLabel_.get(); }
    void layoutSubviews() override;
    void draw(platform::GraphicsContext& context, const platform::Rect& rect) override;

protected:
    explicit MeteorShowerCalendarSectionHeader(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<platform::Label> titleLabel_, descriptionLabel_;
};

// The bar above the calendar's pages: the previous, the shown and the next year; a touch on a
// side year pages towards it.
class MeteorShowerCalendarYearHeader : public platform::View {
public:
    static std::shared_ptr<MeteorShowerCalendarYearHeader> create(platform::Rect frame = {}) {
        return platform::makeShared<MeteorShowerCalendarYearHeader>(frame);
    }
    void setYears(const std::string& previous, const std::string& current, const std::string& next);
    std::function<void()> onPrevious, onNext;
    platform::Label* previousLabel() const { return labels_[0].get(); }
    platform::Label* currentLabel() const { return labels_[1].get(); }
    platform::Label* nextLabel() const { return labels_[2].get(); }
    void layoutSubviews() override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

protected:
    explicit MeteorShowerCalendarYearHeader(platform::Rect frame) : platform::View(frame) {}
    template <class T, class... Args> friend std::shared_ptr<T> platform::makeShared(Args&&...);
    void setUp() override;

private:
    std::shared_ptr<platform::Label> labels_[3];
};

}  // namespace skyvela
