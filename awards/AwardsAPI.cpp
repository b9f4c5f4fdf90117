#include "awards/AwardsAPI.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <random>

#include "awards/AwardsError.h"
#include "awards/AwardsSettings.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/URLError.h"
#include "platform/foundation/Utf8.h"
#include "platform/ui/Application.h"

namespace skyvela {
namespace {

void append(platform::Data& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

bool contains(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

bool contains(const platform::Data& haystack, const std::string& needle) {
    if (haystack.size() < needle.size()) return false;
    const std::boyer_moore_horspool_searcher searcher(needle.begin(), needle.end());
    return std::search(haystack.begin(), haystack.end(), searcher) != haystack.end();
}

bool isSuccessStatus(long status) { return status >= 200 && status < 300; }

bool isPrintableToken(const std::string& token) {
    if (token.empty() || token.size() > AwardsAPI::kMaximumTokenLength) return false;
    return std::all_of(token.begin(), token.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

platform::Error backendError(const std::string& description) { return awardsError(kAwardsErrorBackend, description); }

// The format with its one "%@" replaced by the value.
std::string fill(const std::string& format, const std::string& value) {
    std::string out = format;
    if (auto at = out.find("%@"); at != std::string::npos) out.replace(at, 2, value);
    return out;
}

}  // namespace

AwardsAPI::~AwardsAPI() {
    if (currentTask_) currentTask_->cancel();
    if (uploading_) platform::Application::shared().setIdleTimerDisabled(false);
}

std::string AwardsAPI::endpointURL(const std::string& base, const std::string& method) {
    return base + fill(kRequestPath, method);
}

std::string AwardsAPI::formBody(const AwardsFields& fields) {
    auto encode = [](const std::string& text) { return platform::URL::percentEncoded(text); };
    std::string body;
    for (const auto& [name, value] : fields) {
        if (!body.empty()) body += '&';
        body += encode(name) + "=" + encode(value);
    }
    return body;
}

std::string AwardsAPI::makeBoundary() {
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    std::uniform_int_distribution<int> digit(0, 9);
    std::string boundary(27, '-');
    for (int i = 0; i < 29; ++i) boundary += static_cast<char>('0' + digit(engine));
    return boundary;
}

std::string AwardsAPI::boundaryFor(const AwardsFields& fields, const std::string& filename, const platform::Data& file,
                                   const std::function<std::string()>& make) {
    for (;;) {
        std::string boundary = make();
        bool clash = contains(filename, boundary) || contains(file, boundary);
        for (const auto& [name, value] : fields) clash = clash || contains(name, boundary) || contains(value, boundary);
        if (!clash) return boundary;
    }
}

std::string AwardsAPI::multipartHead(const std::string& boundary, const AwardsFields& fields,
                                     const std::string& filename) {
    std::string head = "\r\n--" + boundary + "\r\n";
    for (const auto& [name, value] : fields) {
        head += "Content-Disposition: form-data; name=\"" + name + "\"\r\n";
        head += "Content-Type: application/json\r\n\r\n";
        head += value;
        head += "\r\n--" + boundary + "\r\n";
    }
    head += "Content-Disposition: form-data; name=\"fileupload\"; filename=\"" + filename + "\"\r\n";
    head += "Content-Type: application/octet-stream\r\n\r\n";
    return head;
}

platform::Data AwardsAPI::multipartBody(const std::string& boundary, const AwardsFields& fields,
                                        const std::string& filename, const platform::Data& file) {
    const std::string head = multipartHead(boundary, fields, filename);
    const std::string tail = "\r\n--" + boundary + "--\r\n";
    platform::Data body;
    body.reserve(head.size() + file.size() + tail.size());
    append(body, head);
    body.insert(body.end(), file.begin(), file.end());
    append(body, tail);
    return body;
}

platform::Data AwardsAPI::multipartBody(const std::string& boundary, const AwardsFields& fields,
                                        const std::string& filename, platform::Data&& file) {
    const std::string head = multipartHead(boundary, fields, filename);
    const std::string tail = "\r\n--" + boundary + "--\r\n";
    platform::Data body = std::move(file);
    if (body.capacity() < head.size() + body.size() + tail.size()) return multipartBody(boundary, fields, filename, body);
    // Within the capacity the photo's bytes move up in place.
    body.insert(body.begin(), head.begin(), head.end());
    append(body, tail);
    return body;
}

std::size_t AwardsAPI::multipartSpareBytes(const AwardsFields& fields, const std::string& filename) {
    AwardsFields all = fields;
    all.emplace_back("token", std::string(kMaximumTokenLength, 'x'));
    const std::string boundary = makeBoundary();
    return multipartHead(boundary, all, safeFileName(filename)).size() + boundary.size() + 8;
}

std::string AwardsAPI::safeFileName(const std::string& name) {
    // The name's last part, as valid UTF-8; letters of every script, digits and spaces are kept,
    // what would end the header's quoted name or the line (quotes, backslashes, control
    // characters) or reach a folder (slashes, a leading dot) is not.
    std::string base = platform::validUtf8(name);
    if (const auto slash = base.find_last_of("/\\"); slash != std::string::npos) base.erase(0, slash + 1);
    std::string out;
    for (std::size_t i = 0; i < base.size();) {
        const unsigned char c = static_cast<unsigned char>(base[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const bool control = c < 0x20 || c == 0x7f || (length == 2 && c == 0xC2 && static_cast<unsigned char>(base[i + 1]) < 0xA0);
        if (control || c == '"' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '<' || c == '>' || c == '|')
            out += '_';
        else
            out.append(base, i, length);
        i += length;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // Never an empty stem: a name that is only an extension (".jpg") or nothing at all is a photo.
    const auto dot = out.rfind('.');
    std::string stem = dot == std::string::npos ? out : out.substr(0, dot);
    std::string extension = dot == std::string::npos ? std::string() : out.substr(dot);
    const bool plainExtension = extension.size() >= 2 && extension.size() <= 6 &&
                                std::all_of(extension.begin() + 1, extension.end(), [](unsigned char ch) { return std::isalnum(ch); });
    if (stem.find_first_not_of("._- ") == std::string::npos) return "photo" + (plainExtension ? extension : std::string(".jpg"));
    // No leading dots or spaces (a hidden file, a name that starts a path).
    stem.erase(0, stem.find_first_not_of(". "));
    // At most kMaximumFileNameBytes, cut at a character's start and keeping the extension.
    if (extension.size() > 16) {
        stem += extension;
        extension.clear();
    }
    std::string kept = stem;
    const std::size_t room = kMaximumFileNameBytes - extension.size();
    if (kept.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(kept[cut]) & 0xC0) == 0x80) --cut;
        kept.resize(cut);
    }
    return kept + extension;
}

std::string AwardsAPI::displayableServerText(const std::string& text) {
    const std::string valid = platform::validUtf8(text);
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < valid.size() && characters < kMaximumServerErrorLength;) {
        const unsigned char c = static_cast<unsigned char>(valid[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const bool control = (c < 0x20 || c == 0x7f) ||
                             (length == 2 && c == 0xC2 && static_cast<unsigned char>(valid[i + 1]) < 0xA0);
        if (!control) {
            out.append(valid, i, length);
            ++characters;
        } else if (c == '\n' || c == '\t' || c == '\r') {
            if (!out.empty() && out.back() != ' ') {
                out += ' ';
                ++characters;
            }
        }
        i += length;
    }
    return out;
}

void AwardsAPI::request(const std::string& method, const AwardsFields& fields, platform::Data* file,
                        const std::string& filename, Answer answer) {
    const std::string base = AwardsSettings::backendBaseURL();
    if (base.empty()) {
        platform::RunLoop::main().post([answer] {
            answer(backendError(AwardsSettings::problemsMessage({AwardsSettings::kBackendURLKey})), std::nullopt, 0);
        });
        return;
    }
    platform::URLRequest req(endpointURL(base, method), kLoginTimeout,
                             platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    req.httpMethod = "POST";
    req.maximumResponseLength = kMaximumAnswerLength;
    if (file) {
        const std::string boundary = boundaryFor(fields, filename, *file);
        req.headers["Content-Type"] = "multipart/form-data; boundary=" + boundary;
        req.httpBody = multipartBody(boundary, fields, filename, std::move(*file));
        // A large photo on a slow line may take long: only a stall ends it.
        req.timeoutInterval = 0;
        req.idleTimeoutInterval = uploadIdleTimeout_;
        req.answerTimeoutInterval = uploadAnswerTimeout_;
    } else {
        const std::string body = formBody(fields);
        req.httpBody.assign(body.begin(), body.end());
        req.headers["Content-Type"] = "application/x-www-form-urlencoded";
    }

    auto config = platform::URLSessionConfiguration::ephemeralConfiguration();
    config.secureAddressesOnly = true;  // the log-in and the photo go to https or this machine only
    if (currentTask_) currentTask_->cancel();
    session_ = platform::URLSession::create(config);
    std::weak_ptr<AwardsAPI> weak = weak_from_this();
    auto holder = std::make_shared<std::weak_ptr<platform::URLSessionDataTask>>();
    // Set on the session's thread once the last byte of the body is sent.
    auto bodySent = std::make_shared<std::atomic<bool>>(false);
    auto task = session_->dataTask(
        std::move(req),
        [weak, holder, answer, bodySent](const platform::Data& body, const std::optional<platform::HTTPURLResponse>& response,
                                         const std::optional<platform::Error>& error) {
            auto self = weak.lock();
            if (self && self->currentTask_ && self->currentTask_ == holder->lock()) self->currentTask_.reset();
            if (error) {
                if (error->domain == platform::URLError::kDomain && error->code == platform::URLError::kCancelled) {
                    answer(error, std::nullopt, 0);
                } else if (error->domain == platform::URLError::kDomain && error->code == platform::URLError::kTimedOut &&
                           bodySent->load()) {
                    // The server has the whole photo and said nothing: it may well have taken it.
                    answer(awardsError(kAwardsErrorNoAnswer, kNoAnswerDescription), std::nullopt, 0);
                } else {
                    answer(backendError(fill("Can't connect to server (%@)", error->localizedDescription)), std::nullopt, 0);
                }
                return;
            }
            const long status = response ? response->statusCode : 0;
            std::optional<platform::Error> parseError;
            auto json = parseAnswer(std::string(body.begin(), body.end()), parseError);
            answer(parseError, json, status);
        });
    *holder = task;
    if (file) {
        task->setUploadProgressHandler([weak, holder, bodySent](std::int64_t sent, std::int64_t expected) {
            if (expected > 0 && sent >= expected) bodySent->store(true);
            platform::RunLoop::main().post([weak, holder, sent, expected] {
                auto self = weak.lock();
                if (!self || !self->uploading_ || !self->currentTask_ || self->currentTask_ != holder->lock()) return;
                if (auto d = self->delegate())
                    d->awardsAPIUploadProgress(static_cast<float>(sent) / static_cast<float>(expected), sent, expected);
            });
        });
    }
    currentTask_ = task;
    task->resume();
}

void AwardsAPI::loginWithCompletionBlock(LoginCompletion completion) {
    uploading_ = false;
    const AwardsFields fields = {{"username", AwardsSettings::value(AwardsSettings::kLoginUsernameKey)},
                                 {"pw", AwardsSettings::value(AwardsSettings::kLoginPasswordKey)}};
    std::weak_ptr<AwardsAPI> weak = weak_from_this();
    request("login", fields, nullptr, "",
            [weak, completion](const std::optional<platform::Error>& error, const std::optional<platform::Json>& json,
                               long status) {
                auto self = weak.lock();
                std::string token;
                const std::optional<platform::Error> outcome = error ? error : readLoginAnswer(*json, status, token);
                if (!outcome && self) self->token_ = token;
                if (completion) completion(outcome);
            });
}

void AwardsAPI::uploadImage(const platform::Data& image, const std::string& filename, const AwardsFields& fields) {
    platform::Data copy;
    copy.reserve(image.size() + multipartSpareBytes(fields, filename));
    copy.assign(image.begin(), image.end());
    uploadImage(std::move(copy), filename, fields);
}

void AwardsAPI::uploadImage(platform::Data&& image, const std::string& filename, const AwardsFields& fields) {
    uploading_ = true;
    AwardsFields all;
    all.reserve(fields.size() + 1);
    const bool ownToken = std::any_of(fields.begin(), fields.end(), [](const auto& f) { return f.first == "token"; });
    if (!ownToken) all.emplace_back("token", token_);
    all.insert(all.end(), fields.begin(), fields.end());
    platform::Application::shared().setIdleTimerDisabled(true);
    std::weak_ptr<AwardsAPI> weak = weak_from_this();
    request("upload", all, &image, safeFileName(filename),
            [weak](const std::optional<platform::Error>& error, const std::optional<platform::Json>& json, long status) {
                auto self = weak.lock();
                if (!self) return;
                self->uploading_ = false;
                platform::Application::shared().setIdleTimerDisabled(false);
                const std::optional<platform::Error> outcome = error ? error : readUploadAnswer(*json, status);
                if (auto d = self->delegate()) d->awardsAPIUploadCompleteWithError(outcome);
            });
}

std::optional<platform::Json> AwardsAPI::parseAnswer(const std::string& body, std::optional<platform::Error>& error) {
    platform::Error parseError;
    auto json = platform::Json::parse(body, &parseError);
    // The parser's reason quotes the answer: shown as the server's own words are.
    if (!json) error = backendError(fill("Can't parse response from server (%@)", displayableServerText(parseError.localizedDescription)));
    return json;
}

std::optional<platform::Error> AwardsAPI::readLoginAnswer(const platform::Json& json, long status, std::string& token) {
    const std::string serverError = json.stringForKey("error").value_or("");
    const std::string given = json.stringForKey("token").value_or("");
    if (!displayableServerText(serverError).empty()) return backendError(displayableServerText(serverError));
    if (!isSuccessStatus(status))
        return backendError(fill("The contest server refused the log-in (HTTP %@).", std::to_string(status)));
    if (!isPrintableToken(given)) return backendError("The contest server sent no session token.");
    token = given;
    return std::nullopt;
}

std::optional<platform::Error> AwardsAPI::readUploadAnswer(const platform::Json& json, long status) {
    const auto serverError = json.stringForKey("error");
    if (serverError && !serverError->empty()) {
        std::string shown = displayableServerText(*serverError);
        return backendError(shown.empty() ? std::string("The contest server refused the photo.") : shown);
    }
    if (!serverError) return backendError("The contest server did not confirm the upload.");
    if (!isSuccessStatus(status))
        return backendError(fill("The contest server answered with HTTP status %@.", std::to_string(status)));
    return std::nullopt;
}

void AwardsAPI::cancelUpload() {
    if (currentTask_) {
        auto task = std::move(currentTask_);
        currentTask_.reset();
        task->cancel();
    }
}

}  // namespace skyvela
