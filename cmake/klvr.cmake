# Helpers shared by the CMake files of the suite.

# klvr_group(<name> [DEPENDS <targets>...])
# One static library target klvr_<name> from every .cpp under the calling
# directory (generated sources in subdirectories included). Includes are
# written from the top of the source tree: #include "library/math/...".
function(klvr_group name)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(_sources)
    add_library(klvr_${name} STATIC ${_sources})
    target_include_directories(klvr_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    if(ARG_DEPENDS)
      target_link_libraries(klvr_${name} PUBLIC ${ARG_DEPENDS})
    endif()
  else()
    # Headers only (or nothing yet).
    add_library(klvr_${name} INTERFACE)
    target_include_directories(klvr_${name} INTERFACE ${PROJECT_SOURCE_DIR})
    if(ARG_DEPENDS)
      target_link_libraries(klvr_${name} INTERFACE ${ARG_DEPENDS})
    endif()
  endif()
endfunction()

# klvr_tests_from_dir(LIBS <targets>...)
# One GoogleTest executable per *_test.cpp in the calling directory, so a
# broken test file never stops the others from building. Tests run with the
# source directory of the suite in KLVR_SOURCE_DIR and a scratch working
# directory of their own. CTest runs each test case as its own process;
# the cases of one executable share that directory, so they hold a lock on
# it and never run at the same time (executables still run in parallel).
function(klvr_tests_from_dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  foreach(src ${_tests})
    get_filename_component(stem ${src} NAME_WE)
    set(exe test_${_prefix}_${stem})
    add_executable(${exe} ${src})
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest_main GTest::gmock)
    target_compile_definitions(${exe} PRIVATE
      KLVR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      KLVR_PYTHON="/usr/bin/python3")
    set(_wd ${CMAKE_CURRENT_BINARY_DIR}/work_${stem})
    file(MAKE_DIRECTORY ${_wd})
    gtest_discover_tests(${exe} WORKING_DIRECTORY ${_wd}
      PROPERTIES ENVIRONMENT "KLVR_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                 RESOURCE_LOCK ${exe}
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
