#pragma once
// What the share sheet offers to do with its items: copy them, or an action of the
// application's own (mail, calendar, open in maps, ...). An activity either performs directly
// (then calls activityDidFinish) or supplies a screen that the sheet presents.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/graphics/Image.h"

namespace platform {

class ViewController;
class ActivityViewController;
class ActivityItemSource;

// One thing to share: a text, a web or application link, an image or a file.
struct ActivityItem {
    enum class Kind { Text, URL, Image, File };
    Kind kind = Kind::Text;
    std::string text;  // the text, the URL or the file's path
    std::shared_ptr<Image> image;
    // An item that answers each activity with its own item (and subject); resolved by the sheet
    // when an activity is chosen.
    std::shared_ptr<ActivityItemSource> source;

    static ActivityItem makeText(std::string t) { return {Kind::Text, std::move(t), nullptr, nullptr}; }
    static ActivityItem makeSource(std::shared_ptr<ActivityItemSource> s) { return {Kind::Text, {}, nullptr, std::move(s)}; }
    static ActivityItem makeURL(std::string u) { return {Kind::URL, std::move(u), nullptr, nullptr}; }
    static ActivityItem makeImage(std::shared_ptr<Image> i) { return {Kind::Image, {}, std::move(i), nullptr}; }
    static ActivityItem makeFile(std::string path) { return {Kind::File, std::move(path), nullptr, nullptr}; }
};

class ActivityItemSource {
public:
    virtual ~ActivityItemSource() = default;
    // The item given to an activity of that type; none gives it nothing.
    virtual std::optional<ActivityItem> itemForActivityType(const std::string& activityType) = 0;
    virtual std::optional<std::string> subjectForActivityType(const std::string& activityType) { return std::nullopt; }
};

// The items an activity of that type receives: sources replaced by their answers (or dropped),
// and the first subject a source gives.
std::vector<ActivityItem> resolveActivityItems(const std::vector<ActivityItem>& items, const std::string& activityType,
                                               std::optional<std::string>* subject = nullptr);

enum class ActivityCategory { Action, Share };

// Built-in activity types (exclude them by these names).
namespace activity_type {
inline constexpr const char* kCopyToPasteboard = "CopyToPasteboard";
inline constexpr const char* kMail = "Mail";
inline constexpr const char* kMessage = "Message";
inline constexpr const char* kPrint = "Print";
inline constexpr const char* kSaveToCameraRoll = "SaveToCameraRoll";
inline constexpr const char* kAddToReadingList = "AddToReadingList";
inline constexpr const char* kAirDrop = "AirDrop";
inline constexpr const char* kAssignToContact = "AssignToContact";
inline constexpr const char* kPostToFacebook = "PostToFacebook";
inline constexpr const char* kPostToTwitter = "PostToTwitter";
}  // namespace activity_type

class Activity : public std::enable_shared_from_this<Activity> {
public:
    virtual ~Activity() = default;
    virtual std::string activityType() const = 0;
    virtual std::string activityTitle() const = 0;
    virtual std::shared_ptr<Image> activityImage() const { return nullptr; }
    static ActivityCategory activityCategory() { return ActivityCategory::Action; }
    virtual bool canPerformWithActivityItems(const std::vector<ActivityItem>& items) const = 0;
    virtual void prepareWithActivityItems(const std::vector<ActivityItem>& items) {}
    // A screen to present instead of performing; none by default.
    virtual std::shared_ptr<ViewController> activityViewController() { return nullptr; }
    // Does the work and then calls activityDidFinish.
    virtual void performActivity() { activityDidFinish(true); }
    // Reports the end; the share sheet completes.
    void activityDidFinish(bool completed);

    // Internal: the sheet that runs this activity.
    std::weak_ptr<ActivityViewController> sheet;
};

// Copies the text, link or image to the general pasteboard.
class CopyActivity : public Activity {
public:
    std::string activityType() const override { return activity_type::kCopyToPasteboard; }
    std::string activityTitle() const override { return "Copy"; }
    bool canPerformWithActivityItems(const std::vector<ActivityItem>& items) const override;
    void prepareWithActivityItems(const std::vector<ActivityItem>& items) override { items_ = items; }
    void performActivity() override;

private:
    std::vector<ActivityItem> items_;
};

// Hands the items to the desktop's mail client as a draft: texts (HTML as it stands, other text
// escaped) make the body, the first subject a source gives is the subject, images go along as
// JPEG attachments. Offered only when the desktop has a program for mail.
class MailActivity : public Activity {
public:
    std::string activityType() const override { return activity_type::kMail; }
    std::string activityTitle() const override { return "Mail"; }
    bool canPerformWithActivityItems(const std::vector<ActivityItem>& items) const override;
    void prepareWithActivityItems(const std::vector<ActivityItem>& items) override { items_ = items; }
    void performActivity() override;

private:
    std::vector<ActivityItem> items_;
};

}  // namespace platform
