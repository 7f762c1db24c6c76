# Helpers shared by the CMake files of the suite.

# The library groups that exist, in building order. Each names a folder
# library/<group>/ (target klvr_<group>) and its tests in tests/library/<group>/;
# a group is added here when its folder is made, and a listed folder that
# is missing stops the configuration.
set(KLVR_LIBRARY_GROUPS math tables symmetry reflections atoms geometry structure_files molecules patterns raw_data
  sxtal
  fft lsq maps)

# klvr_require_dir(<path relative to the top of the tree>)
function(klvr_require_dir rel)
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${rel}/CMakeLists.txt)
    message(FATAL_ERROR "${rel}/CMakeLists.txt is missing, but the build lists ${rel}")
  endif()
endfunction()

# klvr_find_python()
# Sets the cache variable KLVR_PYTHON to the first interpreter that imports
# the modules the oracle tests use. /usr/bin/python3 (Debian's, where the
# packages install) is tried first; a python3 found first on PATH may lack
# them. The tests then call that interpreter; with none found, the
# configuration stops with the list of packages to install.
set(KLVR_ORACLE_MODULES numpy scipy gemmi spglib cctbx periodictable xraylib CifFile vtk xrayutilities pyobjcryst)
function(klvr_find_python)
  if(KLVR_PYTHON)
    return()
  endif()
  string(REPLACE ";" "," _mods "${KLVR_ORACLE_MODULES}")
  find_program(_path_python NAMES python3 NO_CACHE)
  foreach(candidate /usr/bin/python3 ${_path_python})
    if(EXISTS ${candidate})
      execute_process(COMMAND ${candidate} -c "import ${_mods}"
                      RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
      if(_rc EQUAL 0)
        set(KLVR_PYTHON ${candidate} CACHE FILEPATH "Python interpreter of the oracle tests")
        message(STATUS "Oracle interpreter: ${candidate}")
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "No Python interpreter imports the oracle modules (${_mods}). "
                      "Install them: scripts/setup (Debian packages python3-numpy python3-scipy "
                      "python3-gemmi python3-spglib python3-cctbx python3-periodictable python3-xraylib "
                      "python3-pycifrw python3-vtk9), "
                      "or name one with -DKLVR_PYTHON=/path/to/python3.")
endfunction()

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
# broken test file never stops the others from building. Every test carries
# the label of its folder (library_math, platform_runtime, ...) and the
# labels a line "// ctest-labels: oracle golden ..." of its source names
# (ctest -L oracle runs one slice). Tests run with the
# source directory of the suite in KLVR_SOURCE_DIR and a scratch working
# directory of their own, work_<name> beside the executable: the shared
# main (tests/support/test_main.cpp) moves into it before any test runs, so
# an executable started by hand from any directory writes only there.
# CTest runs each test case as its own process;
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
    set(_labels ${_prefix})
    file(STRINGS ${src} _label_lines REGEX "^// ctest-labels:")
    foreach(line ${_label_lines})
      string(REGEX REPLACE "^// ctest-labels:[ ]*" "" line "${line}")
      string(REGEX REPLACE "[ ]+" ";" line "${line}")
      list(APPEND _labels ${line})
    endforeach()
    set(_wd ${CMAKE_CURRENT_BINARY_DIR}/work_${stem})
    file(MAKE_DIRECTORY ${_wd})
    add_executable(${exe} ${src} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
    target_link_libraries(${exe} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
    target_compile_definitions(${exe} PRIVATE
      KLVR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      KLVR_PYTHON="${KLVR_PYTHON}"
      KLVR_TEST_WORK_DIR="${_wd}")
    gtest_discover_tests(${exe} WORKING_DIRECTORY ${_wd}
      PROPERTIES ENVIRONMENT "KLVR_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                 RESOURCE_LOCK ${exe}
      DISCOVERY_TIMEOUT 60)
    # The labels are set by a script of our own that CTest reads after the
    # discovered tests (a list cannot pass through the discovery's
    # PROPERTIES); <exe>_TESTS names the tests the discovery found.
    set(_label_script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_labels.cmake)
    file(WRITE ${_label_script}
      "if(DEFINED ${exe}_TESTS)\n  set_tests_properties(\${${exe}_TESTS} PROPERTIES LABELS \"${_labels}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_label_script})
  endforeach()
endfunction()
