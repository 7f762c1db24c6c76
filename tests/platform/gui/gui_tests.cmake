# GUI tests: one executable per *_test.cpp (klvr_tests_from_dir) linked with
# the widget driver, run offscreen (files labelled gl on the X server that
# scripts/test starts), each with a timeout so that nothing ever hangs.
find_package(Qt6 REQUIRED COMPONENTS Widgets Gui Test)
if(NOT TARGET klvr_gui_driver)
  add_library(klvr_gui_driver STATIC ${PROJECT_SOURCE_DIR}/tests/support/gui_driver.cpp)
  target_include_directories(klvr_gui_driver PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(klvr_gui_driver PUBLIC plat_gui Qt6::Widgets GTest::gtest PRIVATE Qt6::Test)
  target_compile_definitions(klvr_gui_driver PRIVATE KLVR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KLVR_TEST_FONTCONFIG="${KLVR_TEST_FONTCONFIG}")
endif()
# What every test of the window layer runs with (each function below sets
# it): the source tree and the suite's own fonts (tests/support/fonts.conf.in,
# KLVR_TEST_FONTCONFIG), whatever the machine has installed beside them.
macro(klvr_gui_test_env)
  set(KLVR_GUI_TEST_ENV "KLVR_SOURCE_DIR=${PROJECT_SOURCE_DIR};FONTCONFIG_FILE=${KLVR_TEST_FONTCONFIG}")
endmacro()

# The offscreen screen is 800 x 800 unless KLVR_GUI_TEST_SCREEN (<w>x<h>)
# names another in the calling folder or above it: the screen a program's
# windows were made for (the layer keeps every window inside the screen).
function(klvr_gui_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  klvr_tests_from_dir(LIBS ${ARG_LIBS} klvr_gui_driver)
  klvr_gui_test_env()
  set(_offscreen offscreen)
  if(KLVR_GUI_TEST_SCREEN)
    string(REPLACE "x" ";" _wh ${KLVR_GUI_TEST_SCREEN})
    list(GET _wh 0 _w)
    list(GET _wh 1 _h)
    set(_config ${CMAKE_CURRENT_BINARY_DIR}/screen_${KLVR_GUI_TEST_SCREEN}.json)
    file(WRITE ${_config}
      "{ \"screens\": [ { \"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": ${_w}, \"height\": ${_h},\n"
      "    \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
    set(_offscreen "offscreen:configfile=${_config}")
  endif()
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  foreach(src ${_tests})
    get_filename_component(stem ${src} NAME_WE)
    set(exe test_${_prefix}_${stem})
    set(_platform ${_offscreen})
    file(STRINGS ${src} _label_lines REGEX "^// ctest-labels:.*[ ]gl([ ]|$)")
    if(_label_lines)
      set(_platform xcb)
    endif()
    set(_script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_gui.cmake)
    file(WRITE ${_script}
      "if(DEFINED ${exe}_TESTS)\n"
      "  set_tests_properties(\${${exe}_TESTS} PROPERTIES TIMEOUT 60\n"
      "    ENVIRONMENT \"${KLVR_GUI_TEST_ENV};QT_QPA_PLATFORM=${_platform}\")\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_script})
  endforeach()
endfunction()

# klvr_gui_lone_test(<source> <targets>...): the executable of one test
# file run by a test of the caller's own (not discovered); sets exe, _prefix
# and _wd (its scratch directory) in the caller.
macro(klvr_gui_lone_test src)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  get_filename_component(stem ${src} NAME_WE)
  set(exe test_${_prefix}_${stem})
  set(_wd ${CMAKE_CURRENT_BINARY_DIR}/work_${stem})
  file(MAKE_DIRECTORY ${_wd})
  add_executable(${exe} ${CMAKE_CURRENT_SOURCE_DIR}/${src} ${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp)
  target_link_libraries(${exe} PRIVATE ${ARGN} klvr_gui_driver GTest::gtest GTest::gmock)
  target_compile_definitions(${exe} PRIVATE
    KLVR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KLVR_TEST_WORK_DIR="${_wd}")
endmacro()

# klvr_gui_screen_tests(<source> SIZES <w>x<h>... LIBS <targets>...)
# One executable of the file (not a *_test.cpp, so never run at the
# offscreen default of 800 x 800) run once per screen size: the offscreen
# platform reads the screen from a configuration file of its own.
function(klvr_gui_screen_tests src)
  cmake_parse_arguments(ARG "" "" "SIZES;LIBS" ${ARGN})
  klvr_gui_lone_test(${src} ${ARG_LIBS})
  klvr_gui_test_env()
  foreach(size ${ARG_SIZES})
    string(REPLACE "x" ";" _wh ${size})
    list(GET _wh 0 _w)
    list(GET _wh 1 _h)
    set(_config ${CMAKE_CURRENT_BINARY_DIR}/screen_${size}.json)
    file(WRITE ${_config}
      "{ \"screens\": [ { \"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": ${_w}, \"height\": ${_h},\n"
      "    \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
    add_test(NAME ${exe}_${size} COMMAND ${exe} WORKING_DIRECTORY ${_wd})
    set_tests_properties(${exe}_${size} PROPERTIES TIMEOUT 120 RESOURCE_LOCK ${exe}
      LABELS "${_prefix};golden"
      ENVIRONMENT "${KLVR_GUI_TEST_ENV};QT_QPA_PLATFORM=offscreen:configfile=${_config}")
  endforeach()
endfunction()

# klvr_gui_window_manager_tests(<source> LIBS <targets>...)
# One executable of the file run on a virtual X screen of its own with a
# window manager (tests/support/under_window_manager.sh).
function(klvr_gui_window_manager_tests src)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  klvr_gui_lone_test(${src} ${ARG_LIBS})
  klvr_gui_test_env()
  add_test(NAME ${exe} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/under_window_manager.sh $<TARGET_FILE:${exe}>
    WORKING_DIRECTORY ${_wd})
  set_tests_properties(${exe} PROPERTIES TIMEOUT 120 LABELS "${_prefix};window-manager"
    ENVIRONMENT "${KLVR_GUI_TEST_ENV};QT_QPA_PLATFORM=xcb")
endfunction()
