#pragma once
// The frame of a test's loopback HTTP server: the routes are added to `server_` before start();
// base() is its address. Answers can be held back: a handler calls holdRequest() (under `m_`),
// which counts the request as received and waits while the test holds. A class built on this
// calls stop() in its own destructor, before the members its handlers use are gone.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class LoopbackServer {
public:
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer() { stop(); }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int port() const { return port_; }
    // Answers wait until release(); the next request counts as not yet received.
    void hold() {
        std::lock_guard<std::mutex> l(m_);
        holding_ = true;
        received_ = false;
    }
    // Blocks until a request has arrived since hold().
    bool waitForRequest() {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::seconds(20), [&] { return received_; });
    }
    void release() {
        std::lock_guard<std::mutex> l(m_);
        holding_ = false;
        cv_.notify_all();
    }

protected:
    LoopbackServer() = default;
    void start() {
        server_.set_keep_alive_max_count(1);  // no idle connection delays stop()
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    void stop() {
        if (!thread_.joinable()) return;
        release();
        server_.stop();
        thread_.join();
    }
    // In a handler, with `m_` locked by `lock`.
    void holdRequest(std::unique_lock<std::mutex>& lock) {
        received_ = true;
        cv_.notify_all();
        cv_.wait(lock, [&] { return !holding_; });
    }

    httplib::Server server_;
    std::mutex m_;

private:
    int port_ = 0;
    std::thread thread_;
    std::condition_variable cv_;
    bool holding_ = false;
    bool received_ = false;
};

}  // namespace testsupport
