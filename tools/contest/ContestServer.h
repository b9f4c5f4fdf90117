#pragma once
// A loopback stand-in for the photo contest's service: the static storage (the index
// "awards.json", "images/<id>.jpg", "images/<id>_thumbnail.jpg", "json/<id>.json" from a folder)
// and the backend ("awards-backend/api/v1/api.php?request=login|upload"). It backs the
// hand-run development server (contest_server) and the contest client's tests, which switch it
// into the failures a real service may show.
//
// An index without "bucketUrl" is served with this server's own address as its bucket.
#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace contest {

class ContestServer {
public:
    enum class LoginMode { Normal, Html500, Json401, NoToken, ErrorText, HugeAnswer };
    enum class UploadMode { Normal, ErrorText, Json500Empty, Html500, Silent, SlowRead, RedirectElsewhere };

    struct Record {
        int logins = 0, uploads = 0, indexGets = 0, indexHeads = 0, posts = 0;
        // Requests of the backend whose body stopped coming before its end (the client gave up):
        // neither a log-in nor an upload.
        int abandoned = 0;
        std::string lastLoginBody, lastLoginContentType;
        std::string lastUploadContentType;
        // The upload's parts as the server read them: text fields (name, value, content type) in
        // order, and the file.
        struct Part {
            std::string name, value, contentType;
        };
        std::vector<Part> lastUploadFields;
        std::string lastUploadFileName, lastUploadFile;
    };

    explicit ContestServer(std::string folder, std::string username = "dev", std::string password = "dev")
        : folder_(std::move(folder)), username_(std::move(username)), password_(std::move(password)) {
        routes();
    }
    ~ContestServer() { stop(); }
    ContestServer(const ContestServer&) = delete;
    ContestServer& operator=(const ContestServer&) = delete;

    // Binds to 127.0.0.1 (port 0: any free one) and serves on a thread of its own.
    bool start(int port = 0, bool slowSocket = false) {
        if (slowSocket) {
            // A narrow receive window, so that a slow reader slows the sender too.
            server_.set_socket_options([](int sock) {
                int size = 64 * 1024;
                setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
                int one = 1;
                setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
            });
        }
        server_.set_keep_alive_max_count(1);
        server_.set_payload_max_length(64 * 1024 * 1024);
        port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1") : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
        if (port_ <= 0) return false;
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        return true;
    }
    void stop() {
        {
            std::lock_guard<std::mutex> l(m_);
            stopping_ = true;
            cv_.notify_all();
        }
        if (thread_.joinable()) {
            server_.stop();
            thread_.join();
        }
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    int port() const { return port_; }

    void setLoginMode(LoginMode mode, std::string errorText = "") {
        std::lock_guard<std::mutex> l(m_);
        loginMode_ = mode;
        loginError_ = std::move(errorText);
    }
    void setUploadMode(UploadMode mode, std::string errorText = "") {
        std::lock_guard<std::mutex> l(m_);
        uploadMode_ = mode;
        uploadError_ = std::move(errorText);
    }
    // Where a redirected upload is sent (RedirectElsewhere).
    void setRedirectTarget(std::string url) {
        std::lock_guard<std::mutex> l(m_);
        redirectTarget_ = std::move(url);
    }
    // The index's Last-Modified time (seconds since 1970); unset: the file's own time.
    void setIndexModified(std::optional<std::time_t> t) {
        std::lock_guard<std::mutex> l(m_);
        indexModified_ = t;
    }
    // Slow reading: a pause of `pauseMs` after every `chunk` bytes of an upload's body.
    void setSlowReading(std::size_t chunk, int pauseMs) {
        std::lock_guard<std::mutex> l(m_);
        slowChunk_ = chunk;
        slowPauseMs_ = pauseMs;
    }
    Record record() const {
        std::lock_guard<std::mutex> l(m_);
        return record_;
    }
    std::string issuedToken() const {
        std::lock_guard<std::mutex> l(m_);
        return token_;
    }

    static std::string httpDate(std::time_t t) {
        char buf[64];
        std::tm tm{};
        gmtime_r(&t, &tm);
        std::strftime(buf, sizeof buf, "%a, %d %b %Y %H:%M:%S GMT", &tm);
        return buf;
    }

private:
    static bool safeName(const std::string& name) {
        if (name.empty() || name.size() > 200 || name[0] == '.') return false;
        for (unsigned char c : name)
            if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
        return true;
    }
    std::optional<std::string> readFile(const std::string& relative) const {
        std::ifstream in(folder_ + "/" + relative, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    void routes() {
        auto index = [this](const httplib::Request& req, httplib::Response& res) {
            const bool head = req.method == "HEAD";
            auto text = readFile("awards.json");
            std::time_t modified = 0;
            {
                std::lock_guard<std::mutex> l(m_);
                ++(head ? record_.indexHeads : record_.indexGets);
                if (indexModified_) modified = *indexModified_;
            }
            if (!text) {
                res.status = 404;
                return;
            }
            if (!modified) {
                struct stat st {};
                if (stat((folder_ + "/awards.json").c_str(), &st) == 0) modified = st.st_mtime;
            }
            res.set_header("Last-Modified", httpDate(modified));
            auto json = nlohmann::json::parse(*text, nullptr, false);
            if (json.is_object() && !json.contains("bucketUrl")) {
                json["bucketUrl"] = base();
                *text = json.dump();
            }
            res.set_content(*text, "application/json");
        };
        server_.Get("/awards.json", index);
        server_.Get(R"(/(images|json)/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[2];
            auto bytes = safeName(name) ? readFile(std::string(req.matches[1]) + "/" + name) : std::nullopt;
            if (!bytes) {
                res.status = 404;
                return;
            }
            res.set_header("Cache-Control", "max-age=86400");
            res.set_content(*bytes, req.matches[1] == "json" ? "application/json" : "image/jpeg");
        });
        server_.Post("/awards-backend/api/v1/api.php",
                     [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
                         backend(req, res, reader);
                     });
    }

    void json(httplib::Response& res, int status, const nlohmann::json& body) {
        res.status = status;
        res.set_content(body.dump(), "application/json");
    }

    void backend(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        const std::string method = req.get_param_value("request");
        std::string body;
        std::size_t chunk = 0;
        int pause = 0;
        UploadMode uploadMode;
        {
            std::lock_guard<std::mutex> l(m_);
            ++record_.posts;
            uploadMode = uploadMode_;
            if (method == "upload" && uploadMode_ == UploadMode::SlowRead) {
                chunk = slowChunk_;
                pause = slowPauseMs_;
            }
        }
        if (method == "upload" && uploadMode == UploadMode::RedirectElsewhere) {
            std::lock_guard<std::mutex> l(m_);
            res.status = 307;
            res.set_header("Location", redirectTarget_);
            return;
        }
        std::size_t sinceRest = 0;
        auto rest = [&](std::size_t length) {
            sinceRest += length;
            if (chunk > 0 && sinceRest >= chunk) {
                sinceRest = 0;
                std::unique_lock<std::mutex> l(m_);
                cv_.wait_for(l, std::chrono::milliseconds(pause), [&] { return stopping_; });
            }
        };
        std::vector<Record::Part> fields;
        std::string fileName, file;
        bool inFile = false;
        bool whole = true;
        if (req.is_multipart_form_data()) {
            whole = reader(
                [&](const httplib::MultipartFormData& part) {
                    inFile = !part.filename.empty() || part.name == "fileupload";
                    if (inFile)
                        fileName = part.filename;
                    else
                        fields.push_back({part.name, "", part.content_type});
                    return true;
                },
                [&](const char* data, std::size_t length) {
                    (inFile ? file : fields.back().value).append(data, length);
                    rest(length);
                    return true;
                });
        } else {
            whole = reader([&](const char* data, std::size_t length) {
                body.append(data, length);
                rest(length);
                return true;
            });
        }
        std::unique_lock<std::mutex> l(m_);
        if (!whole) {
            ++record_.abandoned;
            return;
        }
        if (method == "login") {
            ++record_.logins;
            record_.lastLoginBody = body;
            record_.lastLoginContentType = req.get_header_value("Content-Type");
            httplib::Params params;
            httplib::detail::parse_query_text(body, params);
            auto value = [&](const char* key) {
                auto it = params.find(key);
                return it == params.end() ? std::string() : it->second;
            };
            switch (loginMode_) {
                case LoginMode::Html500:
                    res.status = 500;
                    res.set_content("<html><body>Internal error</body></html>", "text/html");
                    return;
                case LoginMode::Json401:
                    return json(res, 401, {{"token", "not-for-you"}});
                case LoginMode::NoToken:
                    return json(res, 200, {{"status", "ok"}});
                case LoginMode::ErrorText:
                    return json(res, 200, {{"error", loginError_}});
                case LoginMode::HugeAnswer:
                    return json(res, 200, {{"token", "abc"}, {"padding", std::string(200 * 1024, 'x')}});
                case LoginMode::Normal:
                    break;
            }
            if (value("username") != username_ || value("pw") != password_)
                return json(res, 401, {{"error", "Wrong user name or password."}});
            token_ = std::string(1, 't').append(std::to_string(std::rand())).append(std::to_string(record_.logins));
            return json(res, 200, {{"token", token_}});
        }
        if (method == "upload") {
            ++record_.uploads;
            record_.lastUploadContentType = req.get_header_value("Content-Type");
            record_.lastUploadFields = fields;
            record_.lastUploadFileName = fileName;
            record_.lastUploadFile = file;
            switch (uploadMode_) {
                case UploadMode::ErrorText:
                    return json(res, 200, {{"error", uploadError_}});
                case UploadMode::Json500Empty:
                    return json(res, 500, {{"error", ""}});
                case UploadMode::Html500:
                    res.status = 500;
                    res.set_content("<html><body>Internal error</body></html>", "text/html");
                    return;
                case UploadMode::Silent:
                    // Never answers while the client waits.
                    cv_.wait_for(l, std::chrono::seconds(30), [&] { return stopping_; });
                    return;
                default:
                    break;
            }
            bool tokenOk = false;
            for (const auto& f : fields)
                if (f.name == "token") tokenOk = !token_.empty() && f.value == token_;
            if (!tokenOk) return json(res, 200, {{"error", "Not logged in."}});
            if (file.empty()) return json(res, 200, {{"error", "No photo."}});
            return json(res, 200, {{"error", ""}});
        }
        json(res, 400, {{"error", "Unknown request."}});
    }

    std::string folder_, username_, password_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool stopping_ = false;
    LoginMode loginMode_ = LoginMode::Normal;
    UploadMode uploadMode_ = UploadMode::Normal;
    std::string loginError_, uploadError_, redirectTarget_, token_;
    std::optional<std::time_t> indexModified_;
    std::size_t slowChunk_ = 64 * 1024;
    int slowPauseMs_ = 20;
    Record record_;
};

}  // namespace contest
