#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using platform::Notification;
using platform::NotificationCenter;

TEST(NotificationCenter, DeliversByNameAndSenderOnThePostingThread) {
    NotificationCenter center;
    int owner = 0, senderA = 0, senderB = 0;
    std::vector<std::string> got;
    center.addObserver(&owner, "saved", [&](const Notification& n) {
        const auto& what = n.userInfo.at("what");
        got.push_back(what == platform::PlistValue("plan") ? "saved:plan" : what == platform::PlistValue("poi") ? "saved:poi" : "?");
    });
    center.addObserver(&owner, "saved", [&](const Notification&) { got.push_back("fromA"); }, &senderA);
    center.addObserver(&owner, "", [&](const Notification& n) { got.push_back("any:" + n.name); });

    center.postNotificationName("saved", &senderB, {{"what", "plan"}});
    EXPECT_EQ(got, (std::vector<std::string>{"saved:plan", "any:saved"}));
    got.clear();
    center.postNotificationName("saved", &senderA, {{"what", "poi"}});
    EXPECT_EQ(got, (std::vector<std::string>{"saved:poi", "fromA", "any:saved"}));

    // Delivery happens on the thread that posts.
    got.clear();
    std::thread::id deliveredOn;
    center.removeObserver(&owner);
    center.addObserver(&owner, "x", [&](const Notification& n) {
        deliveredOn = std::this_thread::get_id();
        got.push_back(std::any_cast<std::shared_ptr<int>>(n.payload) ? "payload" : "none");
    });
    std::thread::id poster;
    std::thread t([&] {
        poster = std::this_thread::get_id();
        center.post(Notification{"x", nullptr, {}, std::make_shared<int>(7)});
    });
    t.join();
    EXPECT_EQ(deliveredOn, poster);
    EXPECT_EQ(got, std::vector<std::string>{"payload"});
}

TEST(NotificationCenter, RemovalByTokenOwnerAndDuringAPost) {
    NotificationCenter center;
    int a = 0, b = 0;
    int calls = 0;
    NotificationCenter::ObserverToken second = 0;
    // The first observer removes the second while the post is under way: it must not be called.
    center.addObserver(&a, "n", [&](const Notification&) {
        ++calls;
        center.removeObserver(second);
    });
    second = center.addObserver(&b, "n", [&](const Notification&) { calls += 100; });
    auto other = center.addObserver(&b, "m", [&](const Notification&) { calls += 1000; });
    center.postNotificationName("n");
    EXPECT_EQ(calls, 1);

    center.removeObserver(&b, "n");  // only b's observers of "n": "m" stays
    center.postNotificationName("m");
    EXPECT_EQ(calls, 1001);
    center.removeObserver(other);
    center.removeObserver(&a);
    center.postNotificationName("n");
    center.postNotificationName("m");
    EXPECT_EQ(calls, 1001);
}
