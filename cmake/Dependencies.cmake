# Every dependency is a Debian package installed by scripts/setup.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n data)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(nlohmann_json REQUIRED)
find_package(pugixml REQUIRED)
pkg_check_modules(GEOGRAPHICLIB REQUIRED IMPORTED_TARGET geographiclib)
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
pkg_check_modules(CAIRO REQUIRED IMPORTED_TARGET cairo)
pkg_check_modules(PIXMAN REQUIRED IMPORTED_TARGET pixman-1)
pkg_check_modules(PANGO REQUIRED IMPORTED_TARGET pangocairo)
pkg_check_modules(RSVG REQUIRED IMPORTED_TARGET librsvg-2.0)
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(EXIF REQUIRED IMPORTED_TARGET libexif)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
# Desktop notifications over the session bus.
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)
# Movie frames of the gallery: the first frame (ffmpegthumbnailer) and the duration (libavformat).
pkg_check_modules(FFMPEGTHUMBNAILER REQUIRED IMPORTED_TARGET libffmpegthumbnailer)
pkg_check_modules(AVFORMAT REQUIRED IMPORTED_TARGET libavformat libavcodec libavutil)
find_package(JPEG REQUIRED)
# litehtml (help and web pages): Debian's package config names the shared library without its
# headers' folder and the UTF-8 switch, so one interface target carries all three.
find_package(litehtml REQUIRED CONFIG)
# The HTML parser litehtml builds on, called first to measure a page's nesting.
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
add_library(skyvela::litehtml INTERFACE IMPORTED)
get_target_property(SKYVELA_LITEHTML_INCLUDES litehtml-static INTERFACE_INCLUDE_DIRECTORIES)
set_target_properties(skyvela::litehtml PROPERTIES
  INTERFACE_LINK_LIBRARIES "litehtml;PkgConfig::GUMBO"
  INTERFACE_INCLUDE_DIRECTORIES "${SKYVELA_LITEHTML_INCLUDES}"
  INTERFACE_COMPILE_DEFINITIONS LITEHTML_UTF8)
if(SKYVELA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
  # Loopback test servers: Debian builds cpp-httplib as a shared library (libcpp-httplib.so).
  pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
endif()
if(SKYVELA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
  pkg_check_modules(NOVA IMPORTED_TARGET libnova)
endif()
# The development contest server (tools/contest): scripts/gallery builds it in the app preset too,
# and the contest benchmark uploads to it.
if(NOT TARGET PkgConfig::HTTPLIB)
  pkg_check_modules(HTTPLIB IMPORTED_TARGET cpp-httplib)
endif()
