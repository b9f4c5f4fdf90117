#pragma once
// Where runtime files live: the container shared by the application and its extension programs,
// $SKYVELA_HOME when set, else $XDG_DATA_HOME/skyvela, else ~/.local/share/skyvela. Inside it the
// documents, caches and temporary folders. Each call reads the environment and creates the folder
// when missing (a folder that cannot be created is still returned; writing into it then fails).
#include <string>

namespace platform {

class ContainerPaths {
public:
    static std::string containerDirectory();
    static std::string documentsDirectory();  // <container>/Documents
    static std::string cachesDirectory();     // <container>/Caches
    static std::string temporaryDirectory();  // <container>/tmp
};

}  // namespace platform
