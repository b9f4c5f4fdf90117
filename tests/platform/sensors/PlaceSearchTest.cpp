// The web place search against a loopback server: the query's encoding, the answer's forms,
// failures, and a second search replacing the first.
#include <gtest/gtest.h>
#include <httplib.h>

#include <thread>

#include "platform/foundation/RunLoop.h"
#include "platform/sensors/PlaceSearch.h"

using namespace platform;

namespace {

// A real HTTP server on the loopback interface, listening on its own thread. The query text picks
// the reply: "slow", "broken" and "garbage" are special, and anything else gets a list of places.
class Server {
public:
    // The order matters: the route is in place before listening starts, and the port is bound on
    // the calling thread, so address() is valid as soon as the constructor returns.
    Server() {
        server_.Get("/search", [this](const httplib::Request& req, httplib::Response& res) {
            queries.push_back(req.get_param_value("q"));
            rawTargets.push_back(req.target);
            const std::string q = req.get_param_value("q");
            // The delay keeps this request unanswered while the test starts another search.
            if (q == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (q == "broken") {
                res.status = 500;
                return;
            }
            // The status is a success here, so the failure can only come from parsing the body.
            if (q == "garbage") {
                res.set_content("<html>", "text/html");
                return;
            }
            // The query is echoed as the first name without JSON escaping, so it must not contain
            // quotes or backslashes. The second place has latitude 123, outside the valid range,
            // and is expected to be left out: one item arrives, not two.
            res.set_content(R"({"places":[{"name":")" + q + R"(","subtitle":"Valais","latitude":46.02,"longitude":7.75,"radius":800},
                                          {"name":"nowhere","latitude":123,"longitude":0}]})",
                            "application/json");
        });
        server_.set_keep_alive_max_count(1);  // no idle connection holds up stop()
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // Waits until the server is running, because a stop() before that would have no effect and
    // join() would then wait forever.
    ~Server() {
        while (!server_.is_running()) std::this_thread::yield();
        server_.stop();
        thread_.join();
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/search"; }
    // The first list holds decoded values and the second the request targets as sent; only the
    // latter shows how the query was encoded.
    std::vector<std::string> queries, rawTargets;

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

// The flag is separate because an empty list without an error is also a finished answer.
struct Answer {
    bool done = false;
    std::vector<MapItem> items;
    std::optional<Error> error;
};

}  // namespace

TEST(PlaceSearch, QueryAndAnswers) {
    // A space becomes %20. An unescaped ampersand would end the parameter, so it becomes %26, and
    // ä is written as its two UTF-8 bytes, C3 and A4.
    EXPECT_EQ(HttpPlaceSearch::queryURL("http://h/s", "Zermatt & Täsch"), "http://h/s?q=Zermatt%20%26%20T%C3%A4sch");
    // The address already has a query, so the parameter is joined with & instead of a second
    // question mark.
    EXPECT_EQ(HttpPlaceSearch::queryURL("http://h/s?key=1", "a/b"), "http://h/s?key=1&q=a%2Fb");
    auto list = HttpPlaceSearch::parseAnswer(R"([{"name":"A","latitude":1,"longitude":2}])");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1u);
    // A bare array is accepted as well as an object with "places". This entry has no radius, so it
    // gets no region.
    EXPECT_FALSE(list->front().region);
    EXPECT_FALSE(HttpPlaceSearch::parseAnswer(R"({"other":1})"));
    EXPECT_FALSE(HttpPlaceSearch::parseAnswer("not json"));

    Server server;
    auto search = HttpPlaceSearch::create(server.address());
    struct Case {
        std::string query;
        std::size_t items;
        bool failed;
    };
    for (const auto& c : std::vector<Case>{{"Gornergrat bahn", 1, false}, {"broken", 0, true}, {"garbage", 0, true}}) {
        SCOPED_TRACE(c.query);
        Answer a;
        // The callback writes to a local by reference, so the loop has to wait for it before the
        // local goes out of scope.
        search->search(c.query, [&](const std::vector<MapItem>& items, const std::optional<Error>& e) {
            a.done = true;
            a.items = items;
            a.error = e;
        });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return a.done; }, 10));
        EXPECT_EQ(a.items.size(), c.items);
        EXPECT_EQ(a.error.has_value(), c.failed);
        if (c.items) {
            EXPECT_EQ(a.items[0].name, c.query);
            EXPECT_EQ(a.items[0].subtitle, "Valais");
            ASSERT_TRUE(a.items[0].region);
            EXPECT_DOUBLE_EQ(a.items[0].region->radius, 800);
        }
    }
    EXPECT_EQ(server.rawTargets[0], "/search?q=Gornergrat%20bahn");
}

TEST(PlaceSearch, ANewSearchReplacesTheRunningOne) {
    Server server;
    auto search = HttpPlaceSearch::create(server.address());
    int firstAnswers = 0;
    Answer second;
    // The counter must stay at zero: a replaced search is dropped silently, without even an error.
    search->search("slow", [&](const std::vector<MapItem>&, const std::optional<Error>&) { ++firstAnswers; });
    search->search("Zermatt", [&](const std::vector<MapItem>& items, const std::optional<Error>& e) {
        second.done = true;
        second.items = items;
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return second.done; }, 10));
    // Runs well past the 300 ms delay, so a late answer to the first search would have had time to
    // show up.
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(firstAnswers, 0);
    ASSERT_EQ(second.items.size(), 1u);
    EXPECT_EQ(second.items[0].name, "Zermatt");
    // The counter is used again: a search cancelled straight after its start must not call back
    // either.
    search->search("Zermatt", [&](const std::vector<MapItem>&, const std::optional<Error>&) { ++firstAnswers; });
    search->cancel();
    RunLoop::main().runFor(0.5);
    EXPECT_EQ(firstAnswers, 0);
}
