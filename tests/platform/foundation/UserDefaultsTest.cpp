#include "platform/foundation/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace platform;

namespace {

// "w3_17": a writer's or a thread's key (built by appending: GCC 12 warns falsely on "w" + string).
std::string keyOf(char prefix, int writer, int i) {
    return std::string(1, prefix).append(std::to_string(writer)).append("_").append(std::to_string(i));
}

std::string freshSuite(const std::string& name) {
    std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/defaults-" + name;
    std::filesystem::remove_all(dir);
    return dir + "/Preferences/suite.sqlite";
}

}  // namespace

TEST(UserDefaults, AbsentKeysReadAsTheAbsentValues) {
    auto d = UserDefaults::openSuite(freshSuite("absent"));
    EXPECT_EQ(d->integerForKey("nothing"), 0);
    EXPECT_EQ(d->doubleForKey("nothing"), 0.0);
    EXPECT_EQ(d->floatForKey("nothing"), 0.0f);
    EXPECT_FALSE(d->boolForKey("nothing"));
    EXPECT_FALSE(d->objectForKey("nothing"));
    EXPECT_FALSE(d->stringForKey("nothing"));
    EXPECT_FALSE(d->dataForKey("nothing"));
    EXPECT_FALSE(d->lastError());
}

TEST(UserDefaults, TypedValuesRoundTripThroughTheFile) {
    std::string path = freshSuite("roundtrip");
    const Data bytes{0, 1, 2, 255};
    const PlistValue nested(PlistDict{{"list", PlistArray{1, 2.5, "three", true, Date(12.0)}}, {"blob", bytes}});
    {
        auto d = UserDefaults::openSuite(path);
        d->setInteger(-7, "i");
        d->setDouble(0.1, "d");
        d->setFloat(1.1754944e-38f, "f");
        d->setBool(true, "b");
        d->setObject("Zürich", "s");
        d->setObject(bytes, "data");
        d->setObject(nested, "nested");
        d->setObject("gone", "removed");
        d->removeObjectForKey("removed");
        d->setObject("also gone", "none");
        d->setObject(PlistValue(), "none");  // a none value removes the key
        EXPECT_TRUE(d->synchronize());
    }
    auto d = UserDefaults::openSuite(path);  // a fresh instance reads everything back
    EXPECT_EQ(d->integerForKey("i"), -7);
    EXPECT_EQ(d->doubleForKey("d"), 0.1);
    EXPECT_EQ(d->floatForKey("f"), 1.1754944e-38f);
    EXPECT_TRUE(d->boolForKey("b"));
    EXPECT_EQ(d->stringForKey("s"), "Zürich");
    EXPECT_EQ(d->dataForKey("data"), bytes);
    EXPECT_EQ(d->objectForKey("nested"), nested);
    EXPECT_FALSE(d->objectForKey("removed"));
    EXPECT_FALSE(d->objectForKey("none"));
    // Numbers convert between the typed getters.
    EXPECT_EQ(d->integerForKey("d"), 0);
    EXPECT_TRUE(d->boolForKey("i"));
    EXPECT_EQ(d->stringForKey("i"), "-7");
    EXPECT_FALSE(d->dataForKey("s"));
    EXPECT_EQ(d->dictionaryRepresentation().size(), 7u);
}

TEST(UserDefaults, RegisteredValuesFillInUntilAKeyIsWritten) {
    auto d = UserDefaults::openSuite(freshSuite("registration"));
    d->registerDefaults({{"global_units", 1}, {"planner_obstacleLatitude", -180.0}, {"flag", true}});
    d->registerDefaults({{"flag", false}});  // a later registration of a key replaces it
    EXPECT_EQ(d->integerForKey("global_units"), 1);
    EXPECT_EQ(d->doubleForKey("planner_obstacleLatitude"), -180.0);
    EXPECT_FALSE(d->boolForKey("flag"));

    d->setInteger(0, "global_units");
    EXPECT_EQ(d->integerForKey("global_units"), 0);
    d->removeObjectForKey("global_units");
    EXPECT_EQ(d->integerForKey("global_units"), 1);

    d->setObject("x", "written");
    PlistDict all = d->dictionaryRepresentation();
    EXPECT_EQ(all.size(), 4u);
    EXPECT_EQ(all.at("written"), PlistValue("x"));
    EXPECT_EQ(all.at("global_units"), PlistValue(1));

    // Registration lives in the process only: another instance of the same suite does not see it.
    auto other = UserDefaults::openSuite(freshSuite("registration-other"));
    EXPECT_EQ(other->integerForKey("global_units"), 0);
}

TEST(UserDefaults, AnUnusableFileKeepsWorkingInMemoryAndSaysSo) {
    std::string path = freshSuite("broken");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "this is not a database, and it must not be destroyed either";
    auto d = UserDefaults::openSuite(path);
    ASSERT_TRUE(d->lastError());
    EXPECT_EQ(d->lastError()->domain, "UserDefaultsErrorDomain");
    d->setInteger(3, "k");
    EXPECT_EQ(d->integerForKey("k"), 3);
    EXPECT_EQ(d->dictionaryRepresentation().at("k"), PlistValue(3));
    EXPECT_FALSE(d->synchronize());
    std::ifstream in(path);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first.rfind("this is not a database", 0), 0u);
}

TEST(UserDefaults, ThreadsWritingAndReadingOneSuiteLoseNothing) {
    std::string path = freshSuite("threads");
    auto d = UserDefaults::openSuite(path);
    auto second = UserDefaults::openSuite(path);  // a second connection in the same process
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            auto& target = (t % 2) ? second : d;
            for (int i = 0; i < 50; ++i) {
                std::string key = keyOf('t', t, i);
                target->setInteger(i, key);
                EXPECT_EQ(target->integerForKey(key), i);
                target->dictionaryRepresentation();
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(d->dictionaryRepresentation().size(), 200u);
    EXPECT_EQ(second->integerForKey("t0_49"), 49);
}

TEST(UserDefaults, TwoProcessesWritingAtOnceLoseNoWrite) {
    std::string path = freshSuite("processes");
    auto parent = UserDefaults::openSuite(path);
    parent->setObject("parent", "before");

    constexpr int kWriters = 3, kKeys = 150;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Child: its own connection (never one inherited through fork), released together
            // with the others so that the writes really overlap.
            close(go[1]);
            char c;
            (void)!read(go[0], &c, 1);
            auto d = UserDefaults::openSuite(path);
            bool ok = !d->lastError();
            for (int i = 0; i < kKeys; ++i) {
                d->setInteger(w * 1000 + i, keyOf('w', w, i));
                d->setInteger(i, "shared_counter_" + std::to_string(w));
                ok = ok && d->integerForKey("before") == 0 && d->stringForKey("before") == "parent";
            }
            ok = ok && d->synchronize() && !d->lastError();
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(go[0]);
    close(go[1]);  // releases every child at once
    for (int i = 0; i < kKeys; ++i) parent->setBool(true, "p_" + std::to_string(i));
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    ASSERT_TRUE(parent->synchronize());
    PlistDict all = parent->dictionaryRepresentation();
    EXPECT_EQ(all.size(), static_cast<std::size_t>(1 + kWriters * kKeys + kWriters + kKeys));
    for (int w = 0; w < kWriters; ++w) {
        for (int i = 0; i < kKeys; ++i)
            ASSERT_EQ(parent->integerForKey(keyOf('w', w, i)), w * 1000 + i);
        EXPECT_EQ(parent->integerForKey("shared_counter_" + std::to_string(w)), kKeys - 1);
    }
    for (int i = 0; i < kKeys; ++i) ASSERT_TRUE(parent->boolForKey("p_" + std::to_string(i)));
}

namespace {

PlistValue nestedArrays(int depth) {
    PlistValue v("leaf");
    for (int i = 0; i < depth; ++i) v = PlistValue(PlistArray{v});
    return v;
}

}  // namespace

// What is saved reads back: a value nested deeper than the reader goes is refused with an error
// and the key keeps its value, instead of saving and reading back as nothing.
TEST(UserDefaults, ValuesTooDeepToReadBackAreRefused) {
    const std::string path = freshSuite("depth");
    auto d = UserDefaults::openSuite(path);
    const PlistValue deepest = nestedArrays(UserDefaults::kMaximumDepth);
    d->setObject(deepest, "deep");
    d->setObject(PlistDict{{"a", nestedArrays(UserDefaults::kMaximumDepth - 1)}}, "dict");
    EXPECT_FALSE(d->lastError());
    for (int depth : {UserDefaults::kMaximumDepth + 1, 512}) {
        d->setObject(nestedArrays(depth), "deep");
        ASSERT_TRUE(d->lastError()) << depth;
        EXPECT_EQ(d->lastError()->code, UserDefaults::ValueNotStorable);
        EXPECT_NE(d->lastError()->localizedDescription.find("\"deep\""), std::string::npos);
    }
    d->setObject(PlistDict{{"a", nestedArrays(UserDefaults::kMaximumDepth)}}, "dict");
    EXPECT_FALSE(d->hasUnsavedChanges());  // refused, not kept for later
    // Saving after a refusal says the save did not take everything, once.
    EXPECT_FALSE(d->synchronize());
    EXPECT_TRUE(d->synchronize());
    auto reopened = UserDefaults::openSuite(path);
    EXPECT_EQ(reopened->objectForKey("deep"), deepest);
    EXPECT_EQ(reopened->objectForKey("dict"), PlistValue(PlistDict{{"a", nestedArrays(UserDefaults::kMaximumDepth - 1)}}));
}

// A store that cannot be written says so once per run of failures, keeps the changes in memory and
// writes them as soon as it can: at the next write or synchronize().
TEST(UserDefaults, FailuresAreReportedOnceAndWritesRetried) {
    const std::string dir = std::string(SKYVELA_TEST_TMP_DIR) + "/defaults-retry";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The folder of the file cannot be made while a plain file stands in its place.
    std::ofstream(dir + "/Preferences") << "in the way";
    const std::string path = dir + "/Preferences/suite.sqlite";
    auto d = UserDefaults::openSuite(path);
    std::vector<std::string> reports;
    d->setFailureHandler([&](const Error& e) { reports.push_back(e.localizedDescription); });
    ASSERT_EQ(reports.size(), 1u);  // failing already: told at once
    d->setInteger(1, "a");
    d->setObject("two", "b");
    d->removeObjectForKey("a");
    d->setInteger(3, "c");
    EXPECT_FALSE(d->synchronize());
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(d->hasUnsavedChanges());
    EXPECT_FALSE(d->objectForKey("a"));
    EXPECT_EQ(d->stringForKey("b"), "two");

    // The way is free again: the next write takes everything waiting with it.
    std::filesystem::remove(dir + "/Preferences");
    d->setInteger(4, "d");
    EXPECT_FALSE(d->hasUnsavedChanges());
    auto other = UserDefaults::openSuite(path);
    EXPECT_EQ(other->stringForKey("b"), "two");
    EXPECT_EQ(other->integerForKey("c"), 3);
    EXPECT_EQ(other->integerForKey("d"), 4);
    EXPECT_FALSE(other->objectForKey("a"));

    // A store that opened but failed at a later write reports then; synchronize() retries too.
    other.reset();
    d.reset();
    std::filesystem::remove_all(dir + "/Preferences");
    std::ofstream(dir + "/Preferences") << "in the way";
    auto late = UserDefaults::openSuite(dir + "/Preferences/late.sqlite");
    std::vector<std::string> lateReports;
    late->setFailureHandler([&](const Error& e) { lateReports.push_back(e.localizedDescription); });
    late->setInteger(1, "x");
    late->setInteger(2, "x");
    EXPECT_EQ(lateReports.size(), 1u);
    std::filesystem::remove(dir + "/Preferences");
    EXPECT_TRUE(late->synchronize());
    EXPECT_EQ(UserDefaults::openSuite(dir + "/Preferences/late.sqlite")->integerForKey("x"), 2);
}

TEST(UserDefaults, ACorruptFileIsReportedAndLeftAlone) {
    const std::string path = freshSuite("corrupt-report");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << std::string(4096, 'Z');
    auto d = UserDefaults::openSuite(path);
    int reports = 0;
    d->setFailureHandler([&](const Error&) { ++reports; });
    for (int i = 0; i < 3; ++i) d->setInteger(i, "k");
    EXPECT_FALSE(d->synchronize());
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(d->integerForKey("k"), 2);
    EXPECT_EQ(std::filesystem::file_size(path), 4096u);
}

// A settings file removed under a running program: its values and the changes made since go to a
// new file at the same path instead of a file no one reads again.
TEST(UserDefaults, ARemovedFileIsWrittenAgain) {
    const std::string path = freshSuite("removed");
    auto d = UserDefaults::openSuite(path);
    d->setInteger(1, "before");
    d->setObject("kept", "text");
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    d->setInteger(2, "after");
    EXPECT_TRUE(d->synchronize());
    auto other = UserDefaults::openSuite(path);
    EXPECT_EQ(other->integerForKey("before"), 1);
    EXPECT_EQ(other->stringForKey("text"), "kept");
    EXPECT_EQ(other->integerForKey("after"), 2);
    // Writes of the second program reach the first one's file as well.
    other->setInteger(3, "from_other");
    EXPECT_EQ(d->integerForKey("from_other"), 3);
}

TEST(UserDefaults, StoredFormRoundTripsAndRefusesBadBytes) {
    const PlistValue value(PlistDict{{"a", PlistArray{1, 2.5, "x", Data{1, 2}}}, {"b", true}});
    const auto bytes = UserDefaults::encodedValue(value);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(UserDefaults::decodedValue(bytes->data(), bytes->size()), value);
    EXPECT_FALSE(UserDefaults::encodedValue(nestedArrays(UserDefaults::kMaximumDepth + 1)));
    for (std::size_t cut = 0; cut < bytes->size(); ++cut) EXPECT_FALSE(UserDefaults::decodedValue(bytes->data(), cut)) << cut;
    Data longer = *bytes;
    longer.push_back(0);
    EXPECT_FALSE(UserDefaults::decodedValue(longer.data(), longer.size()));
    // A stored date is a finite number of seconds: NaN or infinite bytes are damage, not a date.
    for (const double seconds : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        const auto date = UserDefaults::encodedValue(PlistValue(Date(7.5e8)));
        ASSERT_TRUE(date);
        Data damaged = *date;
        std::memcpy(damaged.data() + 1, &seconds, sizeof seconds);
        EXPECT_FALSE(UserDefaults::decodedValue(damaged.data(), damaged.size())) << seconds;
    }
}
