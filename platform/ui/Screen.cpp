#include "platform/ui/Screen.h"

namespace platform {

Screen& Screen::main() {
    static Screen s;
    return s;
}

}  // namespace platform
