#include "platform/foundation/URLCache.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

using namespace platform;

namespace {

CachedURLResponse answer(const std::string& url, std::size_t bytes, HTTPHeaders headers = {}) {
    CachedURLResponse c;
    c.response.url = url;
    c.response.statusCode = 200;
    c.response.headers = std::move(headers);
    c.data.assign(bytes, 0x5a);
    c.storedAt = Date(1000.0);
    return c;
}

std::string freshDir(const std::string& name) {
    std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/" + name;
    std::filesystem::remove_all(dir);
    return dir;
}

}  // namespace

TEST(URLCache, MemoryIsBoundedAndLeastRecentlyUsedGoesFirst) {
    URLCache cache(100'000, 0, "");  // memory only
    auto req = [](int i) { return URLRequest("http://h/" + std::to_string(i)); };
    for (int i = 0; i <= 20; ++i) cache.storeCachedResponse(answer(req(i).url, 4000), req(i));
    EXPECT_TRUE(cache.cachedResponseForRequest(req(0)));  // 0 is now the most recent
    for (int i = 21; i <= 24; ++i) cache.storeCachedResponse(answer(req(i).url, 4000), req(i));
    EXPECT_TRUE(cache.cachedResponseForRequest(req(0)));
    EXPECT_FALSE(cache.cachedResponseForRequest(req(1)));  // the least recently used went
    EXPECT_TRUE(cache.cachedResponseForRequest(req(24)));
    EXPECT_LE(cache.currentMemoryUsage(), 100'000u);
    EXPECT_GT(cache.currentMemoryUsage(), 90'000u);
    cache.setMemoryCapacity(50'000);
    EXPECT_LE(cache.currentMemoryUsage(), 50'000u);
    EXPECT_TRUE(cache.cachedResponseForRequest(req(24)));
    cache.setMemoryCapacity(100'000);
    URLRequest a = req(24), big("http://h/big");

    // More than a twentieth of the capacity is not kept.
    cache.storeCachedResponse(answer(big.url, 6000), big);
    EXPECT_FALSE(cache.cachedResponseForRequest(big));

    URLRequest post("http://h/a");
    post.httpMethod = "POST";
    EXPECT_FALSE(cache.cachedResponseForRequest(post));

    cache.removeAllCachedResponses();
    EXPECT_EQ(cache.currentMemoryUsage(), 0u);
    EXPECT_FALSE(cache.cachedResponseForRequest(a));
}

TEST(URLCache, DiskKeepsAnswersAcrossInstancesWithinItsCapacity) {
    std::string path = freshDir("urlcache-disk") + "/Cache.db";
    URLRequest a("http://h/a"), b("http://h/b");
    {
        URLCache cache(0, 200'000, path);  // disk only
        CachedURLResponse stored = answer(a.url, 5000, {{"Content-Type", "application/json"}});
        stored.response.statusCode = 203;
        cache.storeCachedResponse(stored, a);
        for (int i = 0; i < 60; ++i) {  // 60 x 5 KB > 200 KB: the oldest go
            URLRequest r("http://h/n" + std::to_string(i));
            cache.storeCachedResponse(answer(r.url, 5000), r);
        }
        cache.storeCachedResponse(answer(b.url, 5000), b);
        EXPECT_LE(cache.currentDiskUsage(), 200'000u);
    }
    URLCache reopened(0, 200'000, path);
    EXPECT_FALSE(reopened.cachedResponseForRequest(a));
    auto got = reopened.cachedResponseForRequest(b);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->data.size(), 5000u);
    EXPECT_EQ(got->storedAt, Date(1000.0));
    reopened.removeAllCachedResponses();
    EXPECT_FALSE(reopened.cachedResponseForRequest(b));
    EXPECT_EQ(reopened.currentDiskUsage(), 0u);

    // Headers and status survive the disk.
    URLCache second(0, 200'000, path);
    CachedURLResponse stored = answer(a.url, 10, {{"Content-Type", "application/json"}});
    stored.response.statusCode = 203;
    second.storeCachedResponse(stored, a);
    auto back = URLCache(0, 200'000, path).cachedResponseForRequest(a);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->response.statusCode, 203);
    EXPECT_EQ(back->response.valueForHTTPHeaderField("content-type"), "application/json");
}

TEST(URLCache, FreshnessAndCacheability) {
    auto withHeaders = [](HTTPHeaders h) { return answer("http://h/x", 1, std::move(h)); };
    Date stored(1000.0);
    struct Case {
        HTTPHeaders headers;
        double age;
        bool fresh;
    };
    const Case cases[] = {
        {{{"Cache-Control", "max-age=600"}}, 599, true},
        {{{"Cache-Control", "public, max-age=600"}}, 601, false},
        {{{"Cache-Control", "max-age=600, no-cache"}}, 1, false},
        {{{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}, {"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"}}, 3599, true},
        {{{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}, {"Expires", "Sun, 06 Nov 1994 09:49:37 GMT"}}, 3601, false},
        {{{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}, {"Last-Modified", "Sun, 06 Nov 1994 07:49:37 GMT"}}, 359, true},
        {{{"Date", "Sun, 06 Nov 1994 08:49:37 GMT"}, {"Last-Modified", "Sun, 06 Nov 1994 07:49:37 GMT"}}, 361, false},
        {{}, 1, false},
        {{{"Cache-Control", "max-age=600"}}, -5, false},  // clock went back
    };
    for (const Case& c : cases) {
        CachedURLResponse r = withHeaders(c.headers);
        r.storedAt = stored;
        EXPECT_EQ(URLCache::isFresh(r, stored.dateByAddingTimeInterval(c.age)), c.fresh)
            << "age " << c.age << " headers " << c.headers.size();
    }

    URLRequest get("http://h/x"), post("http://h/x");
    post.httpMethod = "POST";
    HTTPURLResponse ok{"http://h/x", 200, {}}, notFound{"http://h/x", 404, {}},
        noStore{"http://h/x", 200, {{"Cache-Control", "private, no-store"}}};
    EXPECT_TRUE(URLCache::isCacheable(get, ok));
    EXPECT_FALSE(URLCache::isCacheable(post, ok));
    EXPECT_FALSE(URLCache::isCacheable(get, notFound));
    EXPECT_FALSE(URLCache::isCacheable(get, noStore));
}

// The cache file holds no user name or password of an address, and only its user may read it.
TEST(URLCache, DiskKeepsNoCredentialsAndIsPrivate) {
    const std::string dir = freshDir("urlcache-private");
    const std::string path = dir + "/URLCache/Cache.db";
    {
        URLCache cache(0, 200'000, path);
        URLRequest request("https://user:secret@h.example/a?x=1");
        cache.storeCachedResponse(answer(request.url, 10), request);
        URLRequest plain("https://h.example/b");
        cache.storeCachedResponse(answer("https://name:hidden@h.example/b", 10), plain);
        auto back = cache.cachedResponseForRequest(URLRequest("https://h.example/a?x=1"));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->response.url, "https://h.example/a?x=1");
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT key || ' ' || url FROM responses", -1, &st, nullptr), SQLITE_OK);
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const std::string row = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        EXPECT_EQ(row.find("secret"), std::string::npos) << row;
        EXPECT_EQ(row.find("hidden"), std::string::npos) << row;
        EXPECT_EQ(row.find('@'), std::string::npos) << row;
        ++rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(rows, 2);
    for (const std::string& file : {path, path + "-wal"}) {
        if (!std::filesystem::exists(file)) continue;
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
            << file;
    }
    EXPECT_EQ(std::filesystem::status(dir + "/URLCache").permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
}
