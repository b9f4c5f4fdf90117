#include "meteors/screen/MeteorCameraView.h"

namespace skyvela {

MeteorCameraViewFactory& meteorCameraView() {
    static MeteorCameraViewFactory factory;
    return factory;
}

}  // namespace skyvela
