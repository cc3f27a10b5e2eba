# Build speed: the areas and the tests read the common standard, Qt and third-party headers from one
# precompiled header each (cmake/vandrel_pch.h, cmake/vandrel_test_pch.h), built once per build tree
# and reused by every target of its kind through vandrel_precompile(). Off with -DVANDREL_PCH=OFF.
option(VANDREL_PCH "Precompile the common headers" ON)

# vandrel_precompile(TARGET area|test): the target reuses the precompiled header of its kind.
function(vandrel_precompile target kind)
  if(NOT VANDREL_PCH)
    return()
  endif()
  set(pch vandrel_pch_${kind})
  # No Qt Widgets in the areas' header: the model areas build without it, so a widget header there
  # fails to compile. The areas of views link it and include what they use.
  set(packages Qt6::Core Qt6::Gui QCoro6::Core nlohmann_json::nlohmann_json)
  if(kind STREQUAL "test")
    list(APPEND packages Qt6::Widgets GTest::gtest GTest::gmock)
  endif()
  # Only the packages' include folders, not their definitions (QT_WIDGETS_LIB and the like): GCC
  # refuses a precompiled header made with a macro that the target using it lacks. The target gets
  # the folders too, so that the header still compiles where GCC refuses it for another reason.
  set(folders)
  foreach(package ${packages})
    list(APPEND folders $<TARGET_PROPERTY:${package},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  if(NOT TARGET ${pch})
    add_library(${pch} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/vandrel_pch.cpp)
    set_target_properties(${pch} PROPERTIES AUTOMOC OFF)
    # Qt adds QT_NO_DEBUG to every user outside Debug builds; the header must be made with it too.
    target_compile_definitions(${pch} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG>)
    target_include_directories(${pch} SYSTEM PRIVATE ${folders})
    if(kind STREQUAL "test")
      # Every test links GoogleTest, whose definitions its headers read.
      target_link_libraries(${pch} PRIVATE GTest::gtest GTest::gmock)
      target_precompile_headers(${pch} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/vandrel_test_pch.h)
    else()
      target_precompile_headers(${pch} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/vandrel_pch.h)
    endif()
  endif()
  target_include_directories(${target} SYSTEM PRIVATE ${folders})
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()

# vandrel_area(NAME SOURCES... [DEPS ...]): one static library per area of src/.
# Areas are linked whole into the application library, so every object lands there once.
function(vandrel_area name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY VANDREL_APP_AREAS ${name})
  vandrel_precompile(${name} area)
endfunction()

# The optimised CI run leaves the unit and widget tests to the sanitizer run: with
# -DVANDREL_UNIT_TESTS=OFF their programs are only built when asked for by name, and ctest has none.
option(VANDREL_UNIT_TESTS "Build and register the unit and widget test programs" ON)

# With VANDREL_TEST_SHARDS at N > 0 a test program is N ctest tests, each running its share of the
# program's tests in one process (GoogleTest's sharding), instead of one ctest test per test. The
# sanitizer trees of scripts/test use it: there a process's start (an instrumented program of some
# hundred megabytes, Qt and its fonts) costs several times what most tests cost. A failure names the
# program and its shard; the output says which tests failed, and the program runs one test by itself
# with --gtest_filter.
set(VANDREL_TEST_SHARDS 0 CACHE STRING "Run each test program as this many ctest tests (0: one ctest test per test)")

# vandrel_test(NAME SOURCES... [DEPS ...] [LABELS ...]): a GoogleTest binary run through ctest.
# One program per area (or per part of a large area): a new test file goes into the SOURCES of its
# area's program, not into a program of its own. All files of a program are compiled as a few unity
# files in CI (scripts/test), so two files of one program must not both define a file-local name
# (same name in an anonymous namespace): share it through a header, or name it apart.
function(vandrel_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} vandrel_test_main GTest::gtest GTest::gmock)
  vandrel_precompile(${name} test)
  if(NOT VANDREL_UNIT_TESTS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
    return()
  endif()
  if(VANDREL_TEST_SHARDS GREATER 0)
    math(EXPR last "${VANDREL_TEST_SHARDS} - 1")
    set(labels unit ${A_LABELS})
    foreach(shard RANGE ${last})
      add_test(NAME ${name}.shard${shard} COMMAND ${name})
      # Each shard runs a whole part of the program: a longer limit than one test's.
      set_tests_properties(${name}.shard${shard} PROPERTIES LABELS "${labels}" TIMEOUT 3000
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${VANDREL_TEST_SHARDS};GTEST_SHARD_INDEX=${shard}")
    endforeach()
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS unit ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(A_LABELS)
    # A list of labels does not survive the discovery's properties: the further labels are added by
    # a file that ctest reads after the discovered tests (their names are in ${name}_TESTS then).
    set(extra ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${extra} "foreach(test IN LISTS ${name}_TESTS)\n"
                        "  set_tests_properties(\"\${test}\" PROPERTIES LABELS \"unit;${A_LABELS}\")\n"
                        "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${extra})
  endif()
endfunction()

# vandrel_bench(NAME SOURCES... [DEPS ...] [SMOKE_FILTER regex]): a Google Benchmark binary; ctest runs
# it once, briefly (only the benchmarks SMOKE_FILTER names, where the largest sizes take minutes, and
# each repeated as bench/smoke.h allows), so it keeps building and working; the numbers come from
# running it by hand.
function(vandrel_bench name)
  cmake_parse_arguments(A "" "SMOKE_FILTER" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} vandrel_bench_main benchmark::benchmark)
  vandrel_precompile(${name} area)
  if(VANDREL_TESTS AND NOT VANDREL_SANITIZE)
    set(filter)
    if(A_SMOKE_FILTER)
      set(filter "--benchmark_filter=${A_SMOKE_FILTER}")
    endif()
    add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0.001 ${filter})
    # VANDREL_BENCH_SMOKE: a benchmark may repeat itself less (bench/smoke.h).
    set_tests_properties(${name}.smoke PROPERTIES LABELS bench ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VANDREL_BENCH_SMOKE=1")
  endif()
endfunction()

# vandrel_add_area_folders([EXCEPT area...]): adds the folder of every area in VANDREL_AREA_FOLDERS
# that has one below the current folder, lowest layers first.
function(vandrel_add_area_folders)
  cmake_parse_arguments(A "" "" "EXCEPT" ${ARGN})
  foreach(area ${VANDREL_AREA_FOLDERS})
    if(NOT area IN_LIST A_EXCEPT AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/CMakeLists.txt)
      add_subdirectory(${area})
    endif()
  endforeach()
endfunction()
