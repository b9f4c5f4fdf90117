#pragma once
// A parsed http(s) address (libcurl's URL parser, the same one that sends the request), with the
// checks that decide where a credential may travel: no user name or password inside an address,
// and plain http only to this machine (localhost, 127.0.0.0/8, ::1).
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class URL {
public:
    // The address parsed, or none when it is no absolute http or https address (other schemes,
    // relative addresses, embedded NUL bytes and malformed text are all none).
    static std::optional<URL> parse(std::string_view text);

    const std::string& scheme() const { return scheme_; }  // "http" or "https", lower case
    const std::string& host() const { return host_; }      // an IPv6 host keeps its brackets
    const std::string& port() const { return port_; }      // empty when none is written
    const std::string& path() const { return path_; }      // at least "/"
    const std::string& query() const { return query_; }    // without the "?", empty when none
    // A user name or password is written into the address ("http://name:secret@host/").
    bool hasCredentials() const { return hasCredentials_; }

    // The host is this machine: "localhost" (any case, a final dot allowed), an address of
    // 127.0.0.0/8, or ::1.
    bool isLoopback() const;
    // A credential may be sent to this address: no user name or password in it, and https, or
    // http to this machine.
    bool isSafeForCredentials() const { return !hasCredentials_ && (scheme_ == "https" || isLoopback()); }

    // A service's address, that requests (with a log-in, a key or a token) are made from by adding
    // a path: safe for credentials, and with neither a query nor a fragment, so that what a person
    // reads as the host ("https://evil.example#@geo.example/") is where the requests go. None when
    // the text is not such an address. The one check for every such setting, where it is typed and
    // where it is used.
    static std::optional<URL> serviceAddress(std::string_view text);

    // The whole address as the parser writes it back, without user name and password.
    std::string string() const;
    // scheme://host[:port]/path: what a log may show of an address.
    std::string hostAndPath() const;

    // `text` as it may stand in a query's value or a path's part: every byte but letters, digits
    // and "-._~" written as %XX.
    static std::string percentEncoded(std::string_view text);

    // An address as a log line may show it: user name, password, query and fragment left out,
    // control characters escaped. Text that does not parse is cut before any "@" of its authority.
    static std::string forLog(std::string_view address);

private:
    std::string scheme_, host_, port_, path_, query_, fragment_;
    bool hasCredentials_ = false;
};

// Outside text (an answer, a server's message, an address) made safe for one log line: control
// characters (C0, DEL, C1, the line and paragraph separators and the bidirectional overrides)
// and bytes that are no UTF-8 are written as escapes ("\n", "\x1b", "\u2028"), so such text can
// never start a line of its own or disguise the line it is in.
std::string escapedForLog(std::string_view text);

}  // namespace platform
