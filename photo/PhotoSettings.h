#pragma once
// The settings store that the photo models read and write: the application's shared suite.
#include <memory>

#include "platform/foundation/UserDefaults.h"

namespace skyvela {

// The installed store, else the shared suite (skyvelaUserDefaults).
platform::UserDefaults& photoUserDefaults();

// Installs another store for the photo models (a test store); null restores the shared suite.
void setPhotoUserDefaults(std::shared_ptr<platform::UserDefaults> defaults);

}  // namespace skyvela
