#pragma once
// Work on a picture split into horizontal strips, spread over a few threads kept for the whole
// process. Each strip is handed to exactly one thread; the calling thread takes strips too and
// returns once all are done, so what the strips wrote is visible to it afterwards.
#include <functional>
#include <optional>

namespace platform {

// Calls work(firstRow, endRow) for consecutive strips covering [0, rows). Strips are at least
// minRows tall (a test override may set another height). The whole range runs on the calling
// thread as one strip on a single core, when it is too short to split, or while another run is
// in progress (a nested or concurrent call). `work` must touch only what belongs to its strip.
void runInStrips(int rows, int minRows, const std::function<void(int firstRow, int endRow)>& work);

// Calls work(firstRow, endRow) for strips of stripRows rows each (the last one shorter) covering
// [0, rows), taken one at a time by whichever thread is free: for work whose cost differs much
// from row to row (a picture drawn mostly in its lower half), or that a thread slowed by other
// work on the machine should not hold back by more than a strip. On a single core, or while
// another run is in progress, the whole range runs on the calling thread as one strip.
void runInStripsOf(int rows, int stripRows, const std::function<void(int firstRow, int endRow)>& work);

// Threads that take strips besides the caller (0 on a single core).
int stripWorkerCount();

// Runs part(0) ... part(parts - 1) on the calling thread and the strip threads and returns when
// all are done; all on the calling thread while another run is in progress.
void runParts(int parts, const std::function<void(int)>& part);

// Test hook: every run uses strips of exactly this many rows (nullopt: back to normal).
void setStripRowsOverride(std::optional<int> rows);

// Whether drawing may be split into strips at all (on unless a test compares with drawing in
// one piece).
bool stripDrawingEnabled();
void setStripDrawingEnabled(bool on);

}  // namespace platform
