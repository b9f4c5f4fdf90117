#pragma once
// How deeply a page's elements nest and how many there are, as the HTML parser builds its tree:
// the html element at depth 1, the body at 2, an element in the body at 3.
//
// A parser's time and memory grow with the depth of what it keeps open (each parse error keeps a
// copy of the open elements), so a page is first scanned: its tags are read as the parser will
// take them, with the parser's stack of open elements kept as it would be (an end tag closes an
// element only when one of its name is open and no element the parser stops at lies above it;
// the elements a start tag implies the end of are closed; formatting elements closed by another
// element's end are opened again by the next text, as the parser does) but without building any
// tree. The scan reads at least as deep as the parser will build, and counts every element the
// parser makes (with those it implies) and every end tag it has to pass over.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct PageShape {
    std::size_t depth = 0;
    std::size_t elements = 0;

    // The size of the view a page is laid out for on trial.
    struct TrialSize {
        int width = 0;
        int height = 0;
    };

    // The shape read from the tags; reading stops once the depth passes `depthLimit` or the count
    // passes `elementLimit`, so a hostile page costs no more than a page at those limits.
    static PageShape scanned(std::string_view html, std::size_t depthLimit, std::size_t elementLimit);
    // The shape of the tree the parser builds (keeping none of its errors).
    static PageShape parsed(const std::string& html);
    // The same, taken by the parser in a program of its own (`kAsideProgram`, started afresh for
    // each page, which reads the page from a pipe) that may take `memoryBytes` more than it holds at
    // its start: none when the measure does not come back whole within `seconds` (the parser
    // stopped on one of its own assertions, ran out of memory or time, or the program is missing
    // or answered otherwise than it does), so that a page that would stop the parser never reaches
    // it in this process. With `trial` the program then lays the page out on trial at that size:
    // the measure comes back only if that too ends within the budgets.
    static std::optional<PageShape> parsedAside(const std::string& html, double seconds, std::size_t memoryBytes,
                                                std::optional<TrialSize> trial = std::nullopt);
    // The same, by the program at `program`.
    static std::optional<PageShape> parsedAsideBy(const std::string& program, const std::string& html, double seconds,
                                                  std::size_t memoryBytes, std::optional<TrialSize> trial = std::nullopt);
    // The program that measures pages aside: the one beside the running program (as the programs
    // are installed side by side), else the one the build made; empty when neither is there.
    static constexpr const char* kAsideProgram = "skyvela-page-shape";
    static std::string asideProgram();
};

}  // namespace platform
