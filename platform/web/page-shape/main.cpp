// The program that measures a page aside (platform/web/PageShapeAnswer.h says how it is asked
// and how it answers): a process of its own, started afresh for each page, so that a page that
// stops the HTML parser on one of its assertions, or takes it or the layout past their time or
// memory, ends this program and not the application.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/web/PageShape.h"
#include "platform/web/PageShapeAnswer.h"
#include "platform/web/PageTrial.h"

#if defined(__SANITIZE_ADDRESS__)
#define SKYVELA_PAGE_SHAPE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKYVELA_PAGE_SHAPE_ASAN 1
#endif
#endif

#ifdef SKYVELA_PAGE_SHAPE_ASAN
// Under the address sanitizer its first report ends this program at once: the report would go
// nowhere, and with the memory budget spent, writing it (which takes memory) can wait on itself
// for good.
extern "C" void __asan_on_error() { ::_exit(3); }
#endif

namespace {

// The bytes of address space this process holds now.
std::size_t addressSpaceInUse() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[64] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0) return 0;
    std::size_t pages = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pages = pages * 10 + static_cast<std::size_t>(text[i] - '0');
    return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Exactly `bytes` bytes, then the input's end.
std::optional<std::string> readPage(std::size_t bytes) {
    std::string page(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = ::read(STDIN_FILENO, page.data() + got, bytes - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += static_cast<std::size_t>(n);
    }
    char more = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, &more, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n != 0) return std::nullopt;
        return page;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Ends with the thread that waits for it, should that go first (the program ending): one
    // left behind would hold that program's output open for good.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    using platform::page_shape_answer::number;
    if (argc != 5 && argc != 7) return 2;
    const auto parent = number(argv[1]), bytes = number(argv[2]), seconds = number(argv[3]), memory = number(argv[4]);
    if (!parent || !bytes || !seconds || !memory || *seconds == 0) return 2;
    if (static_cast<std::uint64_t>(::getppid()) != *parent) return 1;
    std::optional<platform::PageShape::TrialSize> trial;
    if (argc == 7) {
        const auto width = number(argv[5]), height = number(argv[6]);
        if (!width || !height || *width > 1'000'000 || *height > 1'000'000) return 2;
        trial = platform::PageShape::TrialSize{static_cast<int>(*width), static_cast<int>(*height)};
    }
    // The budgets hold before the first byte of the page is read: memory past them fails to be
    // had (and the parser stops), processor time past them ends this program; it leaves no core.
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    if (const std::size_t inUse = addressSpaceInUse(); inUse > 0) {
        const rlimit space{inUse + *memory, inUse + *memory};
        if (::setrlimit(RLIMIT_AS, &space) != 0) return 1;
    } else {
        return 1;
    }
    const rlimit processor{*seconds + 1, *seconds + 2};
    if (::setrlimit(RLIMIT_CPU, &processor) != 0) return 1;

    const auto page = readPage(static_cast<std::size_t>(*bytes));
    if (!page) return 1;
    const platform::PageShape shape = platform::PageShape::parsed(*page);
    if (trial) platform::layOutPageOnTrial(*page, trial->width, trial->height);
    const bool whole = writeAll(STDOUT_FILENO, platform::page_shape_answer::written(shape));
    // Gone without the exit handlers: what the parse and the layout hold goes with the process.
    ::_exit(whole ? 0 : 1);
}
