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
endfunction()

# skyvela_add_test(<name> [LIBS <targets...>])
# One GoogleTest executable per folder under tests/: every .cpp in the calling folder.
function(skyvela_add_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  set(target test_${name})
  add_executable(${target} ${sources} "${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock Threads::Threads)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    SKYVELA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    SKYVELA_TEST_TMP_BASE="${CMAKE_CURRENT_BINARY_DIR}/tmp")
  target_compile_options(${target} PRIVATE -include "${CMAKE_SOURCE_DIR}/tests/support/TestTmpDir.h")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SKYVELA_HOME=${CMAKE_CURRENT_BINARY_DIR}/home;SDL_VIDEODRIVER=dummy")
endfunction()

# skyvela_add_bench(<name> [LIBS <targets...>]) — one Google Benchmark program per source file.
function(skyvela_add_bench name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(bench_${name} ${source})
  target_link_libraries(bench_${name} PRIVATE ${ARG_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(bench_${name} PRIVATE ${CMAKE_SOURCE_DIR})
endfunction()
