#pragma once
// What a page is laid out against before it is shown: the screen its media queries see, and a
// trial run of its layout that the page's measure aside makes.
#include <string>

namespace litehtml {
struct media_features;
}

namespace platform {

// What a page's media queries see: a colour screen of the given size at 96 dots an inch.
void describeScreenToPage(litehtml::media_features& media, int width, int height);

// A layout's trial run: the page laid out at a view's size with text measured by its length
// instead of its glyphs (no fonts, no pictures, nothing drawn).
void layOutPageOnTrial(const std::string& html, int width, int height);

}  // namespace platform
