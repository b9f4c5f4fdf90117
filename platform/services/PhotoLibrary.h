#pragma once
// Saved pictures go to the user's pictures folder (`xdg-user-dir PICTURES`, else ~/Pictures),
// into "Skyvela/": each save makes a new file, never overwriting one, whose time stamp is the
// picture's creation date.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Date.h"
#include "platform/foundation/Error.h"

namespace platform {

class PhotoLibrary {
public:
    static constexpr const char* kErrorDomain = "PhotoLibraryErrorDomain";
    static constexpr long kAccessDenied = 3311;
    virtual ~PhotoLibrary() = default;
    static PhotoLibrary& shared();
    static void setShared(std::shared_ptr<PhotoLibrary> library);

    // The user's pictures folder (`xdg-user-dir PICTURES`, else ~/Pictures).
    virtual std::string picturesDirectory();
    // The folder pictures are saved in (made when missing only by a save).
    virtual std::string albumDirectory();
    // Writes the bytes as a new file; its path, or an error (kAccessDenied when the folder cannot
    // be written).
    virtual std::optional<std::string> saveImageData(const std::vector<std::uint8_t>& data, Date creationDate,
                                                     Error* error = nullptr);
};

}  // namespace platform
