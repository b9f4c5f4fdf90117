#include "platform/ui/Pasteboard.h"

namespace platform {

Pasteboard& Pasteboard::general() {
    static Pasteboard p;
    return p;
}

}  // namespace platform
