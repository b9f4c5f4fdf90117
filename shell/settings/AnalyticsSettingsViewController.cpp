#include "shell/settings/AnalyticsSettingsViewController.h"

#include <algorithm>

#include "core/geo/SkyvelaUserDefaults.h"
#include "platform/foundation/Bundle.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/services/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "ui/DevicePlatform.h"
#include "ui/MessageView.h"
#include "shell/SkyvelaAppDelegate.h"
#include "ui/SVTableViewCell.h"

namespace skyvela {

bool AnalyticsSettingsViewController::isSharingUsageStatistics() {
    const auto& d = skyvelaUserDefaults();
    return d.boolForKey(kUserDefaultsTrackAnalytics) && !d.boolForKey(kUserDefaultsAnalyticsOptOut);
}

void AnalyticsSettingsView::setUp() {
    platform::View::setUp();
    setAutoresizingMask(platform::AutoresizingMask::FlexibleSize);
    label_ = platform::Label::create(platform::localizedString("gai_track_alert_message", "Common"));
    label_->setFont(platform::Font::systemFont(15));
    label_->setTextColor(platform::Color(1, 1, 1));
    label_->setTextAlignment(platform::TextAlignment::Center);
    label_->setNumberOfLines(0);
    addSubview(label_);
    imageView_ = platform::ImageView::create(platform::Image::named("settingsAnalytics"));
    addSubview(imageView_);
}

void AnalyticsSettingsView::layoutSubviews() {
    platform::View::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    const double wt = std::min(w - 80, 350.0);
    const platform::Size text = label_->sizeThatFits({wt, 200});
    label_->setFrame({(w - wt) / 2, (h - text.height) / 2, wt, text.height});
    platform::Size image = imageView_->image() ? imageView_->image()->size() : platform::Size{110, 110};
    if (!DevicePlatform::hasBigScreen() && image.width > 0) image = {110, image.height * 110 / image.width};
    imageView_->setFrame({(w - image.width) / 2, label_->frame().minY() - 30 - image.height, image.width, image.height});
}

AnalyticsSettingsViewController::AnalyticsSettingsViewController() {
    navigationItem().setTitle(platform::localizedString("gai_track_settings_title", "Common"));
}

void AnalyticsSettingsViewController::viewDidLoad() {
    SVTableViewController::viewDidLoad();
    explanation_ = AnalyticsSettingsView::create({});
    view()->addSubview(explanation_);
    viewWillLayoutSubviews();
}

void AnalyticsSettingsViewController::viewWillLayoutSubviews() {
    SVTableViewController::viewWillLayoutSubviews();
    if (!explanation_) return;
    const platform::Rect b = view()->bounds();
    explanation_->setFrame({b.minX(), b.minY() + 64, b.width(), b.height() - 64});
}

std::shared_ptr<platform::TableViewCell> AnalyticsSettingsViewController::tableViewCellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath&) {
    auto cell = SVTableViewCell::create(platform::TableViewCellStyle::Default, "analytics");
    cell->textLabel()->setText(platform::localizedString("settings_analytics_field", "Common"));
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    if (!switchView_) {
        switchView_ = KTSwitch::create();
        shownOn_ = isSharingUsageStatistics();
        switchView_->setOn(shownOn_);
    }
    cell->setAccessoryView(switchView_);
    return cell;
}

void AnalyticsSettingsViewController::viewWillDisappear(bool animated) {
    SVTableViewController::viewWillDisappear(animated);
    if (!switchView_) return;
    const bool on = switchView_->isOn();
    // Unchanged: nothing is answered here (the consent question still comes at the next start).
    if (on == shownOn_) return;
    auto& d = skyvelaUserDefaults();
    const bool wasOptedOut = d.boolForKey(kUserDefaultsAnalyticsOptOut);
    d.setBool(true, kUserDefaultsTrackAnalytics);
    d.setBool(!on, kUserDefaultsAnalyticsOptOut);
    d.synchronize();
    shownOn_ = on;
    if (!wasOptedOut && !on) {
        platform::ViewController* presenter = navigationController();
        if (!presenter) presenter = this;
        MessageView::showMessageWithTitle(platform::localizedString("restart_app", "Common"),
                                          platform::localizedString("restart_app_description", "Common"), presenter);
    }
    auto& analytics = platform::Analytics::shared();
    if (on && !analytics.isConfigured()) analytics.configure();
    analytics.setAnalyticsCollectionEnabled(on);
    analytics.setCrashlyticsCollectionEnabled(on);
}

}  // namespace skyvela
