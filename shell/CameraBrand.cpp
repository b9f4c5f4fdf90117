#include "shell/CameraBrand.h"

#include "shell/Camera.h"

namespace skyvela {

std::vector<std::shared_ptr<Camera>> CameraBrand::cameras() const { return relatedObjects<Camera>("cameras"); }

}  // namespace skyvela
