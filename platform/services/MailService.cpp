#include "platform/services/MailService.h"

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <mutex>

#include "platform/foundation/ContainerPaths.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/Utf8.h"
#include "platform/services/ProcessLauncher.h"

namespace platform {
namespace {

std::mutex& mailMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<MailService>& sharedMailService() {
    static std::shared_ptr<MailService> s = std::make_shared<MailService>();
    return s;
}

bool isPlainHeaderText(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c >= 0x7f) return false;
    return s.size() <= 900;
}

// RFC 2047 "B" words of at most 75 characters, never splitting a UTF-8 character, joined by
// CRLF and a blank (folding).
// Bytes that are not UTF-8 become U+FFFD first, so that no character is longer than four bytes
// and every word moves on.
std::string encodedWords(const std::string& input) {
    constexpr std::size_t kMaxRaw = 45;  // 45 bytes -> 60 base64 characters, + 12 of framing
    const std::string text = validUtf8(input);
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = std::min(text.size(), i + kMaxRaw);
        while (end < text.size() && end > i && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
        if (end == i) end = std::min(text.size(), i + kMaxRaw);
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + base64Encode(reinterpret_cast<const std::uint8_t*>(text.data()) + i, end - i, 0) + "?=";
        i = end;
    }
    return out;
}

std::string rfc5322Date(Date date) {
    const std::time_t t = static_cast<std::time_t>(date.timeIntervalSince1970());
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S +0000", &tm);
    return buf;
}

// A file name for a header parameter: printable ASCII without quotes or backslashes.
std::string safeFileName(const std::string& name) {
    std::string out;
    for (unsigned char c : name) out += (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') ? '_' : static_cast<char>(c);
    return out.empty() ? "attachment" : out;
}

std::string safeMimeType(const std::string& type) {
    for (unsigned char c : type)
        if (!(std::isalnum(c) || c == '/' || c == '.' || c == '+' || c == '-')) return "application/octet-stream";
    return type.empty() ? "application/octet-stream" : type;
}

}  // namespace

std::string base64Encode(const std::uint8_t* data, std::size_t size, std::size_t lineLength) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::size_t chars = (size + 2) / 3 * 4;
    std::string out;
    out.reserve(chars + (lineLength ? chars / lineLength * 2 : 0));
    std::size_t col = 0;
    auto put = [&](char c) {
        if (lineLength && col == lineLength) {
            out += "\r\n";
            col = 0;
        }
        out += c;
        ++col;
    };
    std::size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        put(table[v >> 18]);
        put(table[(v >> 12) & 63]);
        put(table[(v >> 6) & 63]);
        put(table[v & 63]);
    }
    if (size - i == 1) {
        const std::uint32_t v = data[i] << 16;
        put(table[v >> 18]);
        put(table[(v >> 12) & 63]);
        put('=');
        put('=');
    } else if (size - i == 2) {
        const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8);
        put(table[v >> 18]);
        put(table[(v >> 12) & 63]);
        put(table[(v >> 6) & 63]);
        put('=');
    }
    return out;
}

namespace {

// A bare address: printable ASCII, one "@" with text on both sides, nothing that would end the
// header or start another address.
bool isPlainAddress(const std::string& a) {
    const auto at = a.find('@');
    if (a.empty() || a.size() > 254 || at == 0 || at == std::string::npos || at + 1 == a.size() ||
        a.find('@', at + 1) != std::string::npos)
        return false;
    for (char c : a)
        if (c <= ' ' || c >= 127 || std::strchr(",;<>\"()[]\\:", c)) return false;
    return true;
}

}  // namespace

std::string emlFromMailMessage(const MailMessage& message, Date date, const std::string& messageId,
                               const std::string& boundary) {
    std::string out;
    out.reserve(message.htmlBody.size() * 4 / 3 + 1024);
    out += "MIME-Version: 1.0\r\n";
    out += "Date: " + rfc5322Date(date) + "\r\n";
    out += "Message-ID: <" + messageId + ">\r\n";
    std::string to;
    for (const auto& address : message.to)
        if (isPlainAddress(address)) to += (to.empty() ? "" : ", ") + address;
    if (!to.empty()) out += "To: " + to + "\r\n";
    out += "Subject: " + (isPlainHeaderText(message.subject) ? message.subject : encodedWords(message.subject)) + "\r\n";
    out += "X-Unsent: 1\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += base64Encode(reinterpret_cast<const std::uint8_t*>(message.htmlBody.data()), message.htmlBody.size()) + "\r\n";
    for (const auto& a : message.attachments) {
        const std::string name = safeFileName(a.fileName);
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + safeMimeType(a.mimeType) + "; name=\"" + name + "\"\r\n";
        out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Encode(a.data.data(), a.data.size()) + "\r\n";
    }
    out += "--" + boundary + "--\r\n";
    return out;
}

MailService& MailService::shared() {
    std::lock_guard<std::mutex> lock(mailMutex());
    return *sharedMailService();
}

void MailService::setShared(std::shared_ptr<MailService> service) {
    std::lock_guard<std::mutex> lock(mailMutex());
    sharedMailService() = service ? std::move(service) : std::make_shared<MailService>();
}

std::string MailService::outboxDirectory() {
    const std::string dir = ContainerPaths::containerDirectory() + "/Outbox";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    ::chmod(dir.c_str(), 0700);
    return dir;
}

bool MailService::canSendMail() {
    auto handler = ProcessLauncher::shared().capture("xdg-mime", {"query", "default", "message/rfc822"});
    return handler && !handler->empty();
}

MailSendOutcome MailService::send(const MailMessage& message) {
    MailSendOutcome outcome;
    const std::string id = UUID().uuidString();
    const std::string eml = emlFromMailMessage(message, Date::now(), id + "@skyvela.invalid", "=_skyvela_" + id);
    const std::string dir = outboxDirectory();
    const std::string finalPath = dir + "/Skyvela-" + id + ".eml";
    const std::string tmpPath = dir + "/.Skyvela-" + id + ".eml.part";
    const int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    bool written = fd >= 0;
    for (std::size_t off = 0; written && off < eml.size();) {
        const ssize_t n = ::write(fd, eml.data() + off, eml.size() - off);
        if (n <= 0) written = false;
        else off += static_cast<std::size_t>(n);
    }
    if (fd >= 0) {
        if (::fsync(fd) != 0) written = false;
        ::close(fd);
    }
    // link() refuses to replace a file that is already there, so a draft is never overwritten.
    if (written && ::link(tmpPath.c_str(), finalPath.c_str()) != 0) written = false;
    ::unlink(tmpPath.c_str());
    if (!written) {
        outcome.error = Error{kErrorDomain, 1, "The mail could not be written."};
        return outcome;
    }
    outcome.path = finalPath;
    if (!ProcessLauncher::shared().spawn("xdg-open", {finalPath})) {
        outcome.error = Error{kErrorDomain, 2, "The mail could not be handed to the mail client."};
        return outcome;
    }
    outcome.result = MailComposeResult::Sent;
    return outcome;
}

}  // namespace platform
