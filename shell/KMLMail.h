#pragma once
// Mailing saved places as a KMZ file from a share sheet: the sheet of a whole list (a single mail
// entry), the question whether the photos go too, and the hand-over to the mail client, or the
// export failure alert when no file could be made.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/PropertyList.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/ViewController.h"
#include "ui/CustomMailActivity.h"

namespace skyvela {

// The share sheet of a whole list (every point, every plan): one mail entry titled `mailTitle`,
// the screenshot, and none of the platform's own entries that would mail, message or print.
std::shared_ptr<platform::ActivityViewController> listShareActivityController(
    const std::shared_ptr<CustomMailActivityDelegate>& mailDelegate, const std::string& mailTitle);

// Asks `question` on `presenter` (No, Yes) and hands the answer to `send`. The question waits for
// a share sheet that is still closing there.
void askWhetherPhotosGoToo(platform::ViewController& presenter, const std::string& question,
                           std::function<void(bool withImages)> send);

// Mails `kmz` under `subject` (with `screenshot` when there is one) from `screen`, or shows the
// export failure alert there when there is no file.
void mailKmzOrShowFailure(platform::ViewController& screen, std::optional<platform::Data> kmz, const std::string& subject,
                          std::shared_ptr<platform::Image> screenshot = nullptr);

}  // namespace skyvela
