# Helpers shared by the CMake files of the suite.

# The library groups that exist, in building order. Each names a folder
# library/<group>/ (target klvr_<group>) and its tests in tests/library/<group>/;
# a group is added here when its folder is made, and a listed folder that
# is missing stops the configuration.
set(KLVR_LIBRARY_GROUPS math console_messages tables symmetry reflections atoms structure_factors geometry structure_files molecules patterns raw_data
  sxtal
  fft lsq maps profile_fit)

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

# ---- One declaration per program (docs/gui.md, "A new program").
#
# klvr_console_program(<name> [CORE <target>] [SOURCES <files>...]
#                      [MAIN <file>] [LIBS <targets>...])
# A console program in the calling folder: the core target (<name>_core
# unless CORE names it) from SOURCES (by default every .cpp directly in
# the folder but the main), linked with LIBS; the executable <name> from
# MAIN (program/<name>.cpp by default) on the core. Its tests declare
# themselves with klvr_program_tests(<name>).
# The calling folder, relative to the top of the tree, joins the folders
# that declare a program (KLVR_PROGRAM_FOLDERS): the CTest check
# program_tiers_hold refuses an include from one of them into another.
function(klvr_program_folder)
  file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY KLVR_PROGRAM_FOLDERS "${_folder}")
endfunction()

function(klvr_console_program name)
  cmake_parse_arguments(ARG "" "CORE;MAIN" "SOURCES;LIBS" ${ARGN})
  klvr_program_folder()
  set(_core ${name}_core)
  if(ARG_CORE)
    set(_core ${ARG_CORE})
  endif()
  set(_main ${CMAKE_CURRENT_SOURCE_DIR}/program/${name}.cpp)
  if(ARG_MAIN)
    get_filename_component(_main ${ARG_MAIN} ABSOLUTE)
  endif()
  if(ARG_SOURCES)
    set(_sources ${ARG_SOURCES})
  else()
    file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(REMOVE_ITEM _sources ${_main})
  endif()
  add_library(${_core} STATIC ${_sources})
  target_include_directories(${_core} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${_core} PUBLIC ${ARG_LIBS})
  add_executable(${name} ${_main})
  target_link_libraries(${name} PRIVATE ${_core})
  set_property(GLOBAL PROPERTY KLVR_PROGRAM_${name}_CORE ${_core})
endfunction()

# klvr_windowed_program(<name> MODEL_LIBS <targets>... [SCREENS_LIBS <targets>...]
#                       [MODEL_TARGET <target>] [SCREENS_TARGET <target>]
#                       [SCREENS_SOURCES <files>...] [AREAS <areas>...])
# A windowed program in the calling folder, in three tiers: the model
# target (<name>_model unless MODEL_TARGET names it) from the sources of
# model/ and its area subfolders (model/<area>/*.cpp),
# linked with MODEL_LIBS (never the widgets: plat_gui_raster at most),
# built also with -DKLVR_GUI=OFF; the screens target (<name>_screens
# unless SCREENS_TARGET names it) from screens/ and its area subfolders
# (or SCREENS_SOURCES)
# on the model and the window layer (plat_gui) and SCREENS_LIBS; the
# executable <name> from program/<name>.cpp on the screens. Without the
# window layer only the model is built. AREAS orders the area subfolders
# of model/ and screens/, lowest first: inside each tier a file includes
# only files of its own area or of areas below it (the CTest check
# program_tiers_hold), and a subfolder the order does not name stops the
# configuration. Its tests: klvr_program_tests(<name> MODEL) in the
# model's test folder, klvr_program_tests(<name> SCREENS) in the screens'.
function(klvr_windowed_program name)
  cmake_parse_arguments(ARG "" "MODEL_TARGET;SCREENS_TARGET" "MODEL_LIBS;SCREENS_LIBS;SCREENS_SOURCES;AREAS" ${ARGN})
  klvr_program_folder()
  if(ARG_AREAS)
    foreach(tier model screens)
      file(GLOB _subfolders LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/${tier}/*)
      foreach(sub ${_subfolders})
        get_filename_component(_area ${sub} NAME)
        if(IS_DIRECTORY ${sub} AND NOT _area IN_LIST ARG_AREAS)
          message(FATAL_ERROR "${name}: ${tier}/${_area}/ is not among the AREAS of klvr_windowed_program")
        endif()
      endforeach()
    endforeach()
    file(RELATIVE_PATH _folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    string(REPLACE ";" "," _order "${ARG_AREAS}")
    set_property(GLOBAL APPEND PROPERTY KLVR_PROGRAM_AREAS "${_folder}:${_order}")
  endif()
  set(_model ${name}_model)
  if(ARG_MODEL_TARGET)
    set(_model ${ARG_MODEL_TARGET})
  endif()
  set(_screens ${name}_screens)
  if(ARG_SCREENS_TARGET)
    set(_screens ${ARG_SCREENS_TARGET})
  endif()
  file(GLOB_RECURSE _model_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/model/*.cpp)
  add_library(${_model} STATIC ${_model_sources})
  target_include_directories(${_model} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${_model} PUBLIC ${ARG_MODEL_LIBS})
  set_property(GLOBAL PROPERTY KLVR_PROGRAM_${name}_CORE ${_model})
  set_property(GLOBAL APPEND PROPERTY KLVR_MODEL_TARGETS ${_model})
  if(NOT TARGET plat_gui)
    return()
  endif()
  if(ARG_SCREENS_SOURCES)
    set(_screen_sources ${ARG_SCREENS_SOURCES})
  else()
    file(GLOB_RECURSE _screen_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/screens/*.cpp)
  endif()
  add_library(${_screens} STATIC ${_screen_sources})
  target_link_libraries(${_screens} PUBLIC ${_model} plat_gui ${ARG_SCREENS_LIBS})
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/program/${name}.cpp)
  target_link_libraries(${name} PRIVATE ${_screens})
  set_property(GLOBAL PROPERTY KLVR_PROGRAM_${name}_SCREENS ${_screens})
endfunction()

# klvr_program_tests(<name> [MODEL | SCREENS] [LIBS <targets>...] [USES <programs>...])
# The tests of a declared program in the calling folder, one executable
# per *_test.cpp: a console program's on its core, a windowed program's
# on its model (MODEL, plain tests) or on its screens (SCREENS, offscreen
# through the widget driver), each also on LIBS. The program is built
# first and named to the tests by <NAME>_EXE; each program of USES (one
# the tests run on what they made) by <NAME>_PROGRAM.
function(klvr_program_tests name)
  cmake_parse_arguments(ARG "MODEL;SCREENS" "" "LIBS;USES" ${ARGN})
  if(ARG_SCREENS)
    get_property(_lib GLOBAL PROPERTY KLVR_PROGRAM_${name}_SCREENS)
    if(NOT _lib)
      return()
    endif()
    include(${PROJECT_SOURCE_DIR}/tests/platform/gui/gui_tests.cmake)
    klvr_gui_tests(LIBS ${_lib} ${ARG_LIBS})
  else()
    get_property(_lib GLOBAL PROPERTY KLVR_PROGRAM_${name}_CORE)
    klvr_tests_from_dir(LIBS ${_lib} ${ARG_LIBS})
  endif()
  string(TOUPPER ${name} _upper)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  foreach(src ${_tests})
    get_filename_component(stem ${src} NAME_WE)
    set(_exe test_${_prefix}_${stem})
    if(TARGET ${name})
      target_compile_definitions(${_exe} PRIVATE ${_upper}_EXE="$<TARGET_FILE:${name}>")
      add_dependencies(${_exe} ${name})
    endif()
    foreach(program ${ARG_USES})
      if(TARGET ${program})
        string(TOUPPER ${program} _used)
        target_compile_definitions(${_exe} PRIVATE ${_used}_PROGRAM="$<TARGET_FILE:${program}>")
        add_dependencies(${_exe} ${program})
      endif()
    endforeach()
  endforeach()
endfunction()
