#pragma once
// What the program is handed to open (command-line arguments after "--", a second start's
// arguments, the desktop's "%U"): "skyvela:" links, and files given as paths or "file:" URLs.
// Anything else is refused with a reason.
#include <optional>
#include <string>

namespace skyvela {

struct OpenedItem {
    enum class Kind { Link, File, Refused };
    Kind kind = Kind::Refused;
    std::string value;  // the link, the file's absolute path, or why it is refused
};

// `workingDirectory` completes a relative path.
OpenedItem classifyOpenedArgument(const std::string& argument, const std::string& workingDirectory);

// Why the file at `path` cannot be offered for import (missing, not a regular file such as a
// folder or a FIFO, unreadable); none when it can. Never opens anything but a regular file.
std::optional<std::string> unopenableFileReason(const std::string& path);

// The host of a link ("sun" of "skyvela://sun?x=1"), and its query (after "?", without "#...").
std::string linkHost(const std::string& url);
std::string linkQuery(const std::string& url);

}  // namespace skyvela
