/*
 * Sorts what the program is asked to open into links, files and refusals, working on the text
 * alone, so a File result says nothing about whether the file exists. That question is left to
 * unopenableFileReason, which looks at the disk and is meant for the path the classification
 * returned. The two link helpers cut a host or a query out of a link by plain text search, without
 * decoding or validating it.
 */
#include "shell/OpenedItems.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "shell/URLSkyvela.h"

namespace skyvela {

namespace {

std::string lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

OpenedItem classifyOpenedArgument(const std::string& argument, const std::string& workingDirectory) {
    if (argument.empty()) return {OpenedItem::Kind::Refused, "an empty argument"};
    if (argument.find('\n') != std::string::npos || argument.find('\r') != std::string::npos)
        return {OpenedItem::Kind::Refused, "a line break in " + argument};
    const auto colon = argument.find(':');
    const auto slash = argument.find('/');
    // A colon marks a scheme only when no slash comes before it: "notes/a:b.kml" is a path, while
    // "a:b.kml" reads as scheme "a" and is refused. Written as "./a:b.kml" it is a path again.
    const bool hasScheme = colon != std::string::npos && colon > 0 && (slash == std::string::npos || colon < slash) &&
                           std::isalpha(static_cast<unsigned char>(argument[0]));
    if (hasScheme) {
        const std::string scheme = lowercase(argument.substr(0, colon));
        if (scheme == "skyvela") return {OpenedItem::Kind::Link, argument};
        if (scheme != "file") return {OpenedItem::Kind::Refused, "links of the \"" + scheme + ":\" kind are not opened"};
        // file:/path, file:///path or file://localhost/path.
        std::string rest = argument.substr(colon + 1);
        if (rest.rfind("//", 0) == 0) {
            // For "//localhost/tmp/a.kml" the search finds the slash at index 11, so the host is
            // the 9 characters from index 2 and the rest is "/tmp/a.kml". With "///tmp/a.kml" the
            // host is empty.
            const auto end = rest.find('/', 2);
            const std::string host = rest.substr(2, end == std::string::npos ? std::string::npos : end - 2);
            if (!host.empty() && lowercase(host) != "localhost")
                return {OpenedItem::Kind::Refused, "a file on another machine (" + host + ")"};
            rest = end == std::string::npos ? std::string() : rest.substr(end);
        }
        // The query and fragment are cut before decoding, so a "%3F" or "%23" belonging to the
        // file name does not end the path.
        const auto path = URLSkyvela::percentDecode(rest.substr(0, rest.find_first_of("?#")));
        if (!path || path->empty() || (*path)[0] != '/') return {OpenedItem::Kind::Refused, "a file link that names no file"};
        return {OpenedItem::Kind::File, std::filesystem::path(*path).lexically_normal().string()};
    }
    std::filesystem::path path(argument);
    // Normalising is purely textual: "../a.kml" in "/home/u" becomes "/home/a.kml", and symbolic
    // links are not resolved.
    if (path.is_relative()) path = std::filesystem::path(workingDirectory) / path;
    return {OpenedItem::Kind::File, path.lexically_normal().string()};
}

std::optional<std::string> unopenableFileReason(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return "The file " + path + " does not exist.";
    if (S_ISDIR(st.st_mode)) return path + " is a folder, not a file.";
    if (!S_ISREG(st.st_mode)) return path + " is not a regular file.";
    // Opened without blocking and checked again: what is opened is what was checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "The file " + path + " cannot be read (" + std::strerror(errno) + ").";
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) return path + " is not a regular file.";
    return std::nullopt;
}

std::string linkHost(const std::string& url) {
    const auto start = url.find("://");
    if (start == std::string::npos) return {};
    const std::string rest = url.substr(start + 3);
    return lowercase(rest.substr(0, rest.find_first_of("/?#")));
}

std::string linkQuery(const std::string& url) {
    const auto q = url.find('?');
    if (q == std::string::npos) return {};
    const std::string query = url.substr(q + 1);
    return query.substr(0, query.find('#'));
}

}  // namespace skyvela
