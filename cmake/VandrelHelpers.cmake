# vandrel_area(NAME SOURCES... [DEPS ...]): one static library per area of src/.
# Areas are linked whole into the application library, so every object lands there once.
function(vandrel_area name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY VANDREL_APP_AREAS ${name})
endfunction()

# vandrel_test(NAME SOURCES... [DEPS ...] [LABELS ...]): a GoogleTest binary run through ctest.
function(vandrel_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} vandrel_test_main GTest::gtest GTest::gmock)
  set(labels unit ${A_LABELS})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vandrel_bench(NAME SOURCES... [DEPS ...]): a Google Benchmark binary; ctest runs it once, briefly,
# so it keeps building and working; the numbers come from running it by hand.
function(vandrel_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_DEPS} vandrel_bench_main benchmark::benchmark)
  if(VANDREL_TESTS AND NOT VANDREL_SANITIZE)
    add_test(NAME ${name}.smoke COMMAND ${name} --benchmark_min_time=0.001)
    set_tests_properties(${name}.smoke PROPERTIES LABELS bench ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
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
