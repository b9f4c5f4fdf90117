#include "platform/foundation/URLSession.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URLError.h"

using namespace platform;

namespace {

// A loopback HTTP server for the duration of one test.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/json", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_header("X-Answer", "42");
            res.set_content(R"({"status":"OK","results":[{"elevation":1234.5}]})", "application/json");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("no such thing", "text/plain");
        });
        server_.Get("/garbage", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>not json", "text/html");
        });
        server_.Get("/cached", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_header("Cache-Control", "max-age=600");
            res.set_content("hit " + std::to_string(hits.load()), "text/plain");
        });
        server_.Get("/uncacheable", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.set_header("Cache-Control", "no-store");
            res.set_content("hit " + std::to_string(hits.load()), "text/plain");
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> l(m_);
            cv_.wait_for(l, std::chrono::seconds(10), [&] { return released_; });
            res.set_content("late", "text/plain");
        });
        // Sends the client on to ?to=ADDRESS with the status ?status= (302 when none).
        server_.Get("/redirect", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            res.status = req.has_param("status") ? std::stoi(req.get_param_value("status")) : 302;
            res.set_header("Location", req.get_param_value("to"));
        });
        server_.Get("/loop", [this](const httplib::Request&, httplib::Response& res) {
            ++hits;
            res.status = 302;
            res.set_header("Location", "/loop");
        });
        server_.Get("/headers", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            res.set_content("auth=" + req.get_header_value("Authorization"), "text/plain");
        });
        // ?bytes=N of body, with a Content-Length, or without one (chunked) when ?chunked is given.
        server_.Get("/big", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            const std::size_t bytes = std::stoul(req.get_param_value("bytes"));
            if (!req.has_param("chunked")) {
                res.set_content(std::string(bytes, 'x'), "text/plain");
                return;
            }
            res.set_chunked_content_provider("text/plain", [bytes, sent = std::size_t{0}](std::size_t, httplib::DataSink& sink) mutable {
                if (sent >= bytes) {
                    sink.done();
                    return true;
                }
                const std::string chunk(std::min<std::size_t>(64 * 1024, bytes - sent), 'x');
                sent += chunk.size();
                return sink.write(chunk.data(), chunk.size());
            });
        });
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.get_header_value("X-Kind") + ":" + req.body, "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // The socket listens from bind on: connections wait in the backlog until the accept loop runs.
    }
    ~LoopbackServer() {
        // stop() only ends an accept loop that is already running.
        while (!server_.is_running()) std::this_thread::yield();
        {
            std::lock_guard<std::mutex> l(m_);
            released_ = true;
            cv_.notify_all();
        }
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }

    std::atomic<int> hits{0};

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool released_ = false;
};

struct Outcome {
    bool done = false;
    Data body;
    std::optional<HTTPURLResponse> response;
    std::optional<Error> error;
    std::thread::id thread;

    URLSessionDataTask::Completion completion() {
        return [this](const Data& b, const std::optional<HTTPURLResponse>& r, const std::optional<Error>& e) {
            body = b;
            response = r;
            error = e;
            thread = std::this_thread::get_id();
            done = true;
        };
    }
    std::string text() const { return std::string(body.begin(), body.end()); }
};

// Runs the main loop until the outcome arrives (completions are posted to it).
void await(Outcome& o) { ASSERT_TRUE(RunLoop::main().runUntil([&] { return o.done; }, 20.0)); }

}  // namespace

TEST(URLSession, AnswersStatusHeadersAndBodyOnTheMainLoop) {
    LoopbackServer server;
    auto session = URLSession::create(URLSessionConfiguration::ephemeralConfiguration());
    struct Case {
        std::string path;
        long status;
    };
    for (const Case& c : {Case{"/json", 200}, Case{"/missing", 404}, Case{"/garbage", 200}}) {
        Outcome o;
        session->dataTask(server.url(c.path), o.completion())->resume();
        await(o);
        SCOPED_TRACE(c.path);
        ASSERT_FALSE(o.error) << o.error->localizedDescription;  // a 404 is an answer, not a failure
        ASSERT_TRUE(o.response);
        EXPECT_EQ(o.response->statusCode, c.status);
        EXPECT_EQ(o.response->url, server.url(c.path));
        EXPECT_EQ(o.thread, std::this_thread::get_id());
        auto json = nlohmann::json::parse(o.text(), nullptr, false);
        if (c.path == "/json") {
            EXPECT_EQ(o.response->valueForHTTPHeaderField("x-answer"), "42");  // any case
            ASSERT_FALSE(json.is_discarded());
            EXPECT_DOUBLE_EQ(json["results"][0]["elevation"].get<double>(), 1234.5);
        } else {
            EXPECT_TRUE(json.is_discarded()) << "body must reach the caller untouched";
        }
    }
}

TEST(URLSession, PostSendsBodyAndHeadersAndCanCompleteOffTheMainLoop) {
    LoopbackServer server;
    auto session = URLSession::create(URLSessionConfiguration::ephemeralConfiguration());
    URLRequest req(server.url("/echo"));
    req.httpMethod = "POST";
    req.headers["X-Kind"] = "vote";
    std::string payload = "a=1&b=2";
    req.httpBody.assign(payload.begin(), payload.end());

    std::mutex m;
    std::condition_variable cv;
    Outcome o;
    auto inner = o.completion();
    auto task = session->dataTask(
        req,
        [&](const Data& b, const std::optional<HTTPURLResponse>& r, const std::optional<Error>& e) {
            std::lock_guard<std::mutex> l(m);
            inner(b, r, e);
            cv.notify_all();
        },
        CompletionDelivery::SessionThread);
    task->resume();
    std::unique_lock<std::mutex> l(m);
    ASSERT_TRUE(cv.wait_for(l, std::chrono::seconds(20), [&] { return o.done; }));
    EXPECT_NE(o.thread, std::this_thread::get_id());
    ASSERT_TRUE(o.response);
    EXPECT_EQ(o.text(), "vote:a=1&b=2");
    EXPECT_EQ(task->state(), URLSessionDataTask::State::Completed);
}

TEST(URLSession, TimeOutCancelAndRefusedConnectionAreErrors) {
    LoopbackServer server;
    auto session = URLSession::create(URLSessionConfiguration::ephemeralConfiguration());

    Outcome timedOut;
    session->dataTask(URLRequest(server.url("/slow"), 0.2), timedOut.completion())->resume();
    await(timedOut);
    ASSERT_TRUE(timedOut.error);
    EXPECT_EQ(timedOut.error->domain, URLError::kDomain);
    EXPECT_EQ(timedOut.error->code, URLError::kTimedOut);
    EXPECT_FALSE(timedOut.response);

    Outcome cancelled;
    auto task = session->dataTask(server.url("/slow"), cancelled.completion());
    task->resume();
    task->cancel();
    task->cancel();  // twice: still one completion
    await(cancelled);
    ASSERT_TRUE(cancelled.error);
    EXPECT_EQ(cancelled.error->code, URLError::kCancelled);

    // A task cancelled before it was resumed completes as cancelled and never goes out.
    Outcome never;
    auto idle = session->dataTask(server.url("/json"), never.completion());
    idle->cancel();
    idle->resume();
    await(never);
    EXPECT_EQ(never.error->code, URLError::kCancelled);
    EXPECT_EQ(server.hits.load(), 0);

    // Nobody listens on the port of a server that has gone.
    std::string deadUrl;
    {
        LoopbackServer gone;
        deadUrl = gone.url("/json");
    }
    Outcome refused;
    session->dataTask(deadUrl, refused.completion())->resume();
    await(refused);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->code, URLError::kCannotConnectToHost);

    Outcome unsupported;
    session->dataTask("file:///etc/passwd", unsupported.completion())->resume();
    await(unsupported);
    ASSERT_TRUE(unsupported.error);
    EXPECT_EQ(unsupported.error->code, URLError::kUnsupportedURL);
}

TEST(URLSession, DestroyingTheSessionCancelsWhatIsRunning) {
    LoopbackServer server;
    Outcome o;
    {
        auto session = URLSession::create(URLSessionConfiguration::ephemeralConfiguration());
        session->dataTask(server.url("/slow"), o.completion())->resume();
    }
    await(o);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->code, URLError::kCancelled);
}

TEST(URLSession, CacheAnswersByPolicy) {
    LoopbackServer server;
    std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/urlsession-cache";
    std::filesystem::remove_all(dir);
    auto cache = std::make_shared<URLCache>(URLCache::kDefaultMemoryCapacity, URLCache::kDefaultDiskCapacity,
                                            dir + "/Cache.db");
    URLSessionConfiguration config;
    config.urlCache = cache;
    auto session = URLSession::create(config);

    auto fetch = [&](const std::string& path, URLRequestCachePolicy policy) {
        Outcome o;
        session->dataTask(URLRequest(server.url(path), 10.0, policy), o.completion())->resume();
        await(o);
        EXPECT_FALSE(o.error);
        return o.text();
    };
    using P = URLRequestCachePolicy;
    EXPECT_EQ(fetch("/cached", P::UseProtocolCachePolicy), "hit 1");
    EXPECT_EQ(fetch("/cached", P::UseProtocolCachePolicy), "hit 1");           // fresh for 600 s
    EXPECT_EQ(fetch("/cached", P::ReloadIgnoringLocalCacheData), "hit 2");     // goes out, stores again
    EXPECT_EQ(fetch("/cached", P::ReturnCacheDataDontLoad), "hit 2");
    EXPECT_EQ(server.hits.load(), 2);
    ASSERT_TRUE(cache->cachedResponseForRequest(URLRequest(server.url("/cached"))));

    EXPECT_EQ(fetch("/uncacheable", P::UseProtocolCachePolicy), "hit 3");
    EXPECT_EQ(fetch("/uncacheable", P::UseProtocolCachePolicy), "hit 4");
    EXPECT_FALSE(cache->cachedResponseForRequest(URLRequest(server.url("/uncacheable"))));

    // Without a cached answer, "cache only" fails instead of going out.
    Outcome o;
    session->dataTask(URLRequest(server.url("/json"), 10.0, P::ReturnCacheDataDontLoad), o.completion())->resume();
    await(o);
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.error->code, URLError::kResourceUnavailable);
    EXPECT_EQ(server.hits.load(), 4);
}

namespace {

std::string percentEncoded(const std::string& s) {
    std::string out;
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
        else out += {'%', hex[c >> 4], hex[c & 15]};
    }
    return out;
}

Outcome fetch(URLSession& session, URLRequest request) {
    Outcome o;
    session.dataTask(std::move(request), o.completion())->resume();
    await(o);
    return o;
}

}  // namespace

// Every address an exchange reaches is checked before it is contacted: the request's own and each
// redirect's. No session sends a user name or password written into an address; a session for
// credentials contacts plain http only on this machine.
TEST(URLSession, EveryAddressAndRedirectIsCheckedBeforeItIsContacted) {
    LoopbackServer server;
    auto config = URLSessionConfiguration::ephemeralConfiguration();
    config.secureAddressesOnly = true;
    auto secure = URLSession::create(config);
    auto plain = URLSession::create(URLSessionConfiguration::ephemeralConfiguration());
    const std::string port = std::to_string(server.port());
    auto redirect = [&](const std::string& to, int status = 302) {
        return server.url("/redirect?status=" + std::to_string(status) + "&to=" + percentEncoded(to));
    };
    const struct {
        URLSession* session;
        std::string address;
        long error;  // 0: answered
        int hits;    // requests the server saw
    } cases[] = {
        {secure.get(), server.url("/json"), 0, 1},
        {secure.get(), "http://localhost:" + port + "/json", 0, 1},
        {secure.get(), redirect("http://localhost:" + port + "/json", 301), 0, 2},
        {secure.get(), redirect("/json", 307), 0, 2},  // relative
        // A cut at the first ":" took this for loopback; the host is another machine.
        {secure.get(), "http://localhost:1@example.invalid/json", URLError::kBadURL, 0},
        {plain.get(), "http://user:secret@127.0.0.1:" + port + "/json", URLError::kBadURL, 0},
        {secure.get(), "http://example.invalid/json", URLError::kSecureConnectionRequired, 0},
        {secure.get(), redirect("http://example.invalid/json"), URLError::kSecureConnectionRequired, 1},
        {secure.get(), redirect("http://localhost:1@example.invalid/json", 308), URLError::kBadURL, 1},
        {plain.get(), redirect("http://user:pw@127.0.0.1:" + port + "/json"), URLError::kBadURL, 1},
        {secure.get(), redirect("ftp://127.0.0.1/file"), URLError::kBadURL, 1},
        {plain.get(), server.url("/loop"), URLError::kHTTPTooManyRedirects, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        server.hits = 0;
        const Outcome o = fetch(*c.session, URLRequest(c.address));
        EXPECT_EQ(server.hits.load(), c.hits);
        if (c.error == 0) {
            ASSERT_FALSE(o.error) << o.error->localizedDescription;
            EXPECT_EQ(o.response->statusCode, 200);
            EXPECT_EQ(o.response->url.rfind("http://", 0), 0u);
            EXPECT_NE(o.response->url.find("/json"), std::string::npos);
        } else {
            ASSERT_TRUE(o.error);
            EXPECT_EQ(o.error->code, c.error) << o.error->localizedDescription;
            EXPECT_EQ(o.error->localizedDescription.find("secret"), std::string::npos);
            EXPECT_EQ(o.error->localizedDescription.find(":pw"), std::string::npos);
        }
    }
}

TEST(URLSession, AuthorizationStaysWithItsOrigin) {
    LoopbackServer server;
    auto session = URLSession::create(URLSessionConfiguration::ephemeralConfiguration());
    const std::string port = std::to_string(server.port());
    for (const auto& [host, kept] : {std::pair{std::string("127.0.0.1"), true}, std::pair{std::string("localhost"), false}}) {
        URLRequest request(server.url("/redirect?to=" + percentEncoded("http://" + host + ":" + port + "/headers")));
        request.headers["Authorization"] = "Bearer abc";
        const Outcome o = fetch(*session, request);
        ASSERT_FALSE(o.error);
        EXPECT_EQ(o.text(), kept ? "auth=Bearer abc" : "auth=") << host;
    }
}

TEST(URLSession, AnswersLongerThanTheRequestAllowsStopWithAnError) {
    LoopbackServer server;
    auto session = URLSession::create(URLSessionConfiguration::ephemeralConfiguration());
    const struct { std::size_t bytes; bool chunked; std::size_t limit; bool fits; } cases[] = {
        {1000, false, 1000, true},
        {1001, false, 1000, false},           // refused from its Content-Length
        {3u << 20, true, 1u << 20, false},    // no length given: stopped while reading
        {(1u << 20), true, 1u << 20, true},
        {5000, true, 0, true},                // no limit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << (c.chunked ? " chunked" : ""));
        URLRequest request(server.url("/big?bytes=" + std::to_string(c.bytes) + (c.chunked ? "&chunked=1" : "")));
        request.maximumResponseLength = c.limit;
        const Outcome o = fetch(*session, request);
        if (c.fits) {
            ASSERT_FALSE(o.error) << o.error->localizedDescription;
            EXPECT_EQ(o.body.size(), c.bytes);
        } else {
            ASSERT_TRUE(o.error);
            EXPECT_EQ(o.error->code, URLError::kDataLengthExceedsMaximum);
            EXPECT_NE(o.error->localizedDescription.find(std::to_string(c.limit)), std::string::npos);
            EXPECT_TRUE(o.body.empty());
        }
    }
}
