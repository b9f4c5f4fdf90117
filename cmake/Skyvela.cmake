# skyvela_add_library(<target> [DEPS <targets...>] [SUBDIRS <folders...>])
# One static library per folder: every .cpp directly in the calling folder belongs to it, and
# every .cpp of the sub-feature folders named by SUBDIRS (shell/settings, shell/sync, ...).
# Headers are included by their path from the repository root: #include "core/astro/EkSun.h".
function(skyvela_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SUBDIRS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  file(GLOB headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
  foreach(sub IN LISTS ARG_SUBDIRS)
    file(GLOB sub_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.cpp")
    file(GLOB sub_headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${sub}/*.h")
    list(APPEND sources ${sub_sources})
    list(APPEND headers ${sub_headers})
  endforeach()
  if(NOT sources)
    set(sources "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  endif()
  add_library(${target} STATIC ${sources} ${headers})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${SKYVELA_GENERATED_DIR})
  target_compile_definitions(${target} PUBLIC
    SKYVELA_RESOURCE_DIR="${SKYVELA_RESOURCE_DIR}"
    SKYVELA_GENERATED_DIR="${SKYVELA_GENERATED_DIR}")
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
  # -pthread (it defines _REENTRANT) as some dependencies add it: the shared precompiled headers
  # need the same macros in every library source.
  target_compile_options(${target} PRIVATE -pthread)
  _skyvela_library_pch()
  target_precompile_headers(${target} REUSE_FROM skyvela_library_pch)
endfunction()

# The standard headers nearly every library source includes, precompiled once and shared by every
# library (the tests have their own, with GoogleTest).
set(SKYVELA_LIBRARY_PCH_HEADERS
  <algorithm> <array> <atomic> <chrono> <cmath> <cstdint> <cstdio> <cstdlib> <cstring> <filesystem>
  <fstream> <functional> <limits> <map> <memory> <mutex> <optional> <set> <sstream> <string>
  <string_view> <thread> <utility> <vector>)
function(_skyvela_library_pch)
  if(TARGET skyvela_library_pch)
    return()
  endif()
  add_library(skyvela_library_pch OBJECT "${CMAKE_SOURCE_DIR}/cmake/empty.cpp")
  target_compile_options(skyvela_library_pch PRIVATE -pthread)
  target_precompile_headers(skyvela_library_pch PRIVATE ${SKYVELA_LIBRARY_PCH_HEADERS})
endfunction()

# Test support, built once and shared by every test program: the entry point (which owns the
# precompiled GoogleTest headers that every test source reuses); for programs whose libraries
# use the shared settings store, an empty store for each test case; for those that can start
# background work, a wait for it after the last case.
function(_skyvela_test_support)
  if(TARGET skyvela_test_main)
    return()
  endif()
  add_library(skyvela_test_main STATIC "${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp")
  target_link_libraries(skyvela_test_main PUBLIC GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(skyvela_test_main PUBLIC ${CMAKE_SOURCE_DIR})
  # Some libraries compile with -pthread (it defines _REENTRANT); the shared precompiled headers
  # need the same macros in every test source.
  target_compile_options(skyvela_test_main PUBLIC -pthread)
  # A unity source includes each test source, so GCC takes the fixtures that GoogleTest files keep
  # in an anonymous namespace for types of a header shared between files and warns of them; in a
  # test program every such type is used by its own source only.
  target_compile_options(skyvela_test_main PUBLIC $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  target_precompile_headers(skyvela_test_main PRIVATE ${SKYVELA_TEST_PCH_HEADERS})
  _skyvela_test_piece(skyvela_test_settings FreshSettingsPerTest.cpp skyvela_core_geo)
  _skyvela_test_piece(skyvela_test_finish_work FinishWorkAtExit.cpp skyvela_platform_foundation)
endfunction()

# A source of tests/support linked into every test program that uses the library `dep`.
function(_skyvela_test_piece target source dep)
  if(NOT TARGET ${dep})
    return()
  endif()
  add_library(${target} OBJECT "${CMAKE_SOURCE_DIR}/tests/support/${source}")
  target_link_libraries(${target} PUBLIC ${dep} GTest::gtest)
  target_compile_options(${target} PRIVATE -pthread)
  target_precompile_headers(${target} REUSE_FROM skyvela_test_main)
  set_property(GLOBAL APPEND PROPERTY SKYVELA_TEST_PIECES "${target}:${dep}")
endfunction()

# Headers every test source sees first, precompiled once: the scratch folder's name,
# GoogleTest and the standard library.
set(SKYVELA_TEST_PCH_HEADERS
  "${CMAKE_SOURCE_DIR}/tests/support/TestTmpDir.h" <gtest/gtest.h> <gmock/gmock.h> <algorithm> <cmath> <cstdint> <filesystem> <functional> <map> <memory>
  <optional> <set> <string> <vector>)

# Whether one of `targets` is or links (directly or through others) the target `dep`.
function(_skyvela_links_to out dep)
  set(queue ${ARGN})
  set(seen "")
  set(found FALSE)
  while(queue)
    list(POP_FRONT queue t)
    if(t STREQUAL dep)
      set(found TRUE)
      break()
    endif()
    if(NOT TARGET ${t} OR t IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    if(libs)
      list(APPEND queue ${libs})
    endif()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# skyvela_add_test(<name> [LIBS <targets...>] [SHARDS <n>])
# One GoogleTest executable per folder under tests/: every .cpp in the calling folder.
# ctest runs each program as a few shards (GoogleTest's own sharding): every case runs once, many
# cases share a process, in shuffled order, and the shards of all programs run in parallel. Each
# shard has a settings home of its own. The number of shards follows the number of cases in the
# sources (counted when CMake configures): about one shard per SKYVELA_CASES_PER_SHARD cases, or
# SHARDS for a program of a few long cases (a parameterised case counts once in the sources).
set(SKYVELA_CASES_PER_SHARD 25 CACHE STRING "Test cases per ctest shard of a test program")
function(skyvela_add_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "LIBS" ${ARGN})
  _skyvela_test_support()
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(target test_${name})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} skyvela_test_main GTest::gtest GTest::gmock Threads::Threads)
  get_property(pieces GLOBAL PROPERTY SKYVELA_TEST_PIECES)
  foreach(piece IN LISTS pieces)
    string(REPLACE ":" ";" piece ${piece})
    list(GET piece 0 object)
    list(GET piece 1 dep)
    _skyvela_links_to(uses ${dep} ${ARG_LIBS})
    if(uses)
      target_link_libraries(${target} PRIVATE ${object})
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE SKYVELA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  target_precompile_headers(${target} REUSE_FROM skyvela_test_main)

  set(cases 0)
  foreach(source IN LISTS sources)
    file(STRINGS ${source} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\(")
    list(LENGTH lines n)
    math(EXPR cases "${cases} + ${n}")
  endforeach()
  math(EXPR shards "(${cases} + ${SKYVELA_CASES_PER_SHARD} - 1) / ${SKYVELA_CASES_PER_SHARD}")
  if(ARG_SHARDS)
    set(shards ${ARG_SHARDS})
  elseif(shards LESS 1)
    set(shards 1)
  elseif(shards GREATER 8)
    set(shards 8)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${name}.${number})
    add_test(NAME ${test} COMMAND ${target} --gtest_shuffle)
    set_tests_properties(${test} PROPERTIES
      LABELS ${name}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index};SKYVELA_HOME=${CMAKE_CURRENT_BINARY_DIR}/home/shard-${number};SDL_VIDEODRIVER=dummy")
  endforeach()
endfunction()

# skyvela_add_bench(<name> [LIBS <targets...>]) — one Google Benchmark program per source file.
function(skyvela_add_bench name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
