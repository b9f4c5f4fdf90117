// The monkey over every screen (Monkey.h). The case below is CI's short pass: every screen once,
// on one of three device shapes in turn (the middle one dark), with a fixed seed and 12 actions
// a screen.
// scripts/monkey SECONDS [SEED] runs the same case for longer, with 25 actions a screen: every
// screen on every shape, round after round, until the time is up (SKYVELA_MONKEY_SECONDS,
// SKYVELA_MONKEY_SEED; SKYVELA_MONKEY_SCREENS=A,B visits those alone, SKYVELA_MONKEY_PROFILES=A,B
// takes those device shapes alone, a screen keeping its seed on its shape; SKYVELA_MONKEY_ACTIONS
// sets the actions a screen, SKYVELA_MONKEY_PNG_DIR keeps a picture of each screen left with no
// way back, SKYVELA_MONKEY_TELL_OVER=SECONDS tells each turn that works longer,
// SKYVELA_MONKEY_ROUND=N begins at that round, where a finding's screen seed is told).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/monkey/Monkey.h"

namespace {

const char* env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

}  // namespace

TEST(Monkey, EveryScreenTakesRandomInputAndKeepsAWayBack) {
    monkey::Options o;
    o.seed = 20260101;
    if (const char* s = env("SKYVELA_MONKEY_SEED")) o.seed = std::strtoull(s, nullptr, 10);
    if (const char* s = env("SKYVELA_MONKEY_SECONDS")) o.seconds = std::strtod(s, nullptr);
    // CI's pass takes about 2 minutes on 2 cores with 12 actions a screen; a longer run sends 25.
    o.actionsPerScreen = o.seconds > 0 ? 25 : 12;
    if (const char* s = env("SKYVELA_MONKEY_ACTIONS")) o.actionsPerScreen = std::atoi(s);
    if (const char* s = env("SKYVELA_MONKEY_ROUND")) o.firstRound = std::atoi(s);
    if (const char* s = env("SKYVELA_MONKEY_TELL_OVER")) o.tellOver = std::strtod(s, nullptr);
    if (const char* s = env("SKYVELA_MONKEY_PROFILES")) {
        o.profiles.clear();
        std::stringstream list(s);
        for (std::string name; std::getline(list, name, ',');)
            if (!name.empty()) o.profiles.push_back(name);
    }
    if (const char* s = env("SKYVELA_MONKEY_SCREENS")) {
        std::stringstream list(s);
        for (std::string name; std::getline(list, name, ',');)
            if (!name.empty()) o.only.push_back(name);
    }
    monkey::Monkey m(o);
    const monkey::Summary summary = m.run();
    std::printf("monkey: seed %llu, %d screens visited, %ld actions, longest turn %.3f s of work (%s), %.3f s by the clock\n",
                static_cast<unsigned long long>(o.seed), summary.screensVisited, summary.actions, summary.longestTurn,
                summary.longestTurnAt.c_str(), summary.longestWait);
    std::printf("monkey: %d screens opened by class name offered no way back to the menu\n", summary.openedOnlyByName);
    EXPECT_GT(summary.screensVisited, 0);
    for (const auto& f : summary.findings) {
        std::string trail;
        for (const auto& step : f.trail) trail += "\n    " + step;
        ADD_FAILURE() << f.screen << " on " << f.profile << ": " << f.what << "\n  after:" << trail;
    }
}
