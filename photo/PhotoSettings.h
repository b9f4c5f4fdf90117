#pragma once
// The settings store that the photo models read and write: the application's shared suite.
#include <memory>

#include "platform/foundation/UserDefaults.h"

namespace skyvela {

// The store in use. Throws std::logic_error when none has been installed.
platform::UserDefaults& photoUserDefaults();

// Installs the store the photo models use (the application's suite at start-up, or a test store).
void setPhotoUserDefaults(std::shared_ptr<platform::UserDefaults> defaults);

}  // namespace skyvela
