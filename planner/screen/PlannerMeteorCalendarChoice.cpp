/*
 * Presents the meteor-shower calendar and passes the choice to a callback. The answer object
 * serves as the calendar's delegate: a selection first dismisses the presented screen and then
 * calls back, while Cancel only dismisses.
 */
#include "planner/screen/PlannerMeteorCalendarChoice.h"

#include "meteors/screen/MeteorShowerCalendarViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"

namespace skyvela {

namespace {

struct CalendarAnswer : MeteorShowerCalendarViewControllerDelegate {
    platform::ViewController* presenter = nullptr;
    // Weak, so that a caller still holding the answer does not keep a dismissed screen alive.
    std::weak_ptr<platform::NavigationController> nav;
    MeteorShowerChosen chosen;
    void viewControllerDidSelectMeteorShower(MeteorShowerCalendarViewController&, const MeteorShowerPtr& shower,
                                             std::int64_t year) override {
        if (auto n = nav.lock())
            if (auto* presenting = n->presentingViewController()) presenting->dismissViewController(true);
        // A null shower closes the calendar without a report.
        if (shower && chosen) chosen(static_cast<long>(shower->meteorId), shower->name, static_cast<long>(year));
    }
};

}  // namespace

std::shared_ptr<void> presentMeteorShowerCalendar(platform::ViewController& presenter, MeteorShowerChosen chosen) {
    auto answer = std::make_shared<CalendarAnswer>();
    answer->chosen = std::move(chosen);
    auto calendar = MeteorShowerCalendarViewController::create();
    calendar->setCalendarDelegate(answer);
    auto nav = platform::NavigationController::create(calendar);
    answer->nav = nav;
    std::weak_ptr<platform::NavigationController> weakNav = nav;
    // The navigation controller holds the calendar and so this button; a strong capture here would
    // close a reference cycle.
    calendar->navigationItem().setLeftBarButtonItem(platform::BarButtonItem::withSystemItem(
        platform::BarButtonSystemItem::Cancel, [weakNav](platform::BarButtonItem&) {
            if (auto n = weakNav.lock())
                if (auto* presenting = n->presentingViewController()) presenting->dismissViewController(true);
        }));
    presenter.presentViewController(nav, true);
    // shared_ptr<void> hides the type but still destroys a CalendarAnswer.
    return answer;
}

}  // namespace skyvela
