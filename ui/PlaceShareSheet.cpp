#include "ui/PlaceShareSheet.h"

#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/ui/Activity.h"
#include "ui/CustomAddToCalendarCoordinate.h"
#include "ui/SVActivityProvider.h"

namespace skyvela {

std::shared_ptr<platform::ActivityViewController> placeShareSheet(const PlaceShare& share) {
    std::vector<std::shared_ptr<platform::Activity>> activities;
    auto mail = std::make_shared<CustomMailActivity>();
    mail->setDelegate(share.mail);
    mail->setScreenshot(share.screenshot);
    mail->setTitle(platform::localizedString("action_share_by_email", "Common"));
    activities.push_back(mail);
    if (!share.planner.expired()) {
        auto planner = std::make_shared<CustomSendToPlannerActivity>();
        planner->setDelegate(share.planner);
        activities.push_back(planner);
        auto calendar = std::make_shared<CustomAddToCalendarCoordinate>();
        calendar->setTitle(share.eventTitle);
        if (share.eventDate) calendar->setDate(*share.eventDate);
        if (share.eventCoordinate) calendar->setCoordinate(*share.eventCoordinate);
        activities.push_back(calendar);
    }
    auto provider = std::make_shared<SVActivityProvider>("");
    provider->setFacebookText(share.facebookText);
    provider->setTwitterText(share.twitterText);
    std::vector<platform::ActivityItem> items{platform::ActivityItem::makeSource(provider)};
    if (share.screenshot) items.push_back(platform::ActivityItem::makeImage(share.screenshot));
    auto sheet = platform::ActivityViewController::create(std::move(items), std::move(activities));
    sheet->setExcludedActivityTypes(
        {platform::activity_type::kMail, platform::activity_type::kMessage, platform::activity_type::kPrint,
         platform::activity_type::kAssignToContact, platform::activity_type::kAddToReadingList,
         platform::activity_type::kAirDrop, "PostToWeibo", "PostToTencentWeibo", "PostToFlickr", "PostToVimeo"});
    return sheet;
}

}  // namespace skyvela
