#pragma once
// A loopback HTTP server of fixed pages for one test: each path answers with a status, a content
// type and a body, optionally after a delay (for time-outs). Paths not listed answer 404.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class PageServer {
public:
    struct Page {
        int status = 200;
        std::string contentType = "text/html; charset=utf-8";
        std::string body;
        double delaySeconds = 0;
    };

    explicit PageServer(std::map<std::string, Page> pages) : pages_(std::move(pages)) {
        server_.Get(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            ++hits;
            auto it = pages_.find(req.path);
            if (it == pages_.end()) {
                res.status = 404;
                res.set_content("<html><title>Not found</title></html>", "text/html");
                return;
            }
            if (it->second.delaySeconds > 0) {
                std::unique_lock<std::mutex> l(m_);
                cv_.wait_for(l, std::chrono::duration<double>(it->second.delaySeconds), [&] { return stopping_; });
            }
            res.status = it->second.status;
            res.set_content(it->second.body, it->second.contentType);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~PageServer() {
        while (!server_.is_running()) std::this_thread::yield();
        {
            std::lock_guard<std::mutex> l(m_);
            stopping_ = true;
            cv_.notify_all();
        }
        server_.stop();
        thread_.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    std::atomic<int> hits{0};

private:
    std::map<std::string, Page> pages_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable cv_;
    bool stopping_ = false;
};

}  // namespace testsupport
