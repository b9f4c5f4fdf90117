#pragma once
// Where runtime files live: the container shared by the application and its extension programs,
// $SKYVELA_HOME when set, else $XDG_DATA_HOME/skyvela, else ~/.local/share/skyvela. Inside it the
// documents, caches and temporary folders. Each call reads the environment and creates the folder
// when missing (a folder that cannot be created is still returned; writing into it then fails).
//
// The container holds secrets (the settings hold service credentials), so it is private to the
// user: folders are made 0700 and an existing container or folder of ours that is open to others
// is closed again (0700) whenever its path is asked for.
#include <string>

namespace platform {

class ContainerPaths {
public:
    static std::string containerDirectory();
    static std::string documentsDirectory();  // <container>/Documents
    static std::string cachesDirectory();     // <container>/Caches
    static std::string temporaryDirectory();  // <container>/tmp

    // Creates `path`'s folder (0700, with missing parents) and the file itself, empty, readable and
    // writable by the user only (0600); an existing file, and SQLite's companions of it ("-wal",
    // "-shm", "-journal"), lose any access of group and others. Returns false when the file could
    // not be made or tightened.
    static bool preparePrivateFile(const std::string& path);
    // Creates the folder (0700, with missing parents) or removes access of group and others from it.
    static bool preparePrivateDirectory(const std::string& path);
};

}  // namespace platform
