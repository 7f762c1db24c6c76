# GUI tests: one executable per *_test.cpp (klvr_tests_from_dir) linked with
# the widget driver, run offscreen (files labelled gl on the X server that
# scripts/test starts), each with a timeout so that nothing ever hangs.
find_package(Qt6 REQUIRED COMPONENTS Widgets Gui)
if(NOT TARGET klvr_gui_driver)
  add_library(klvr_gui_driver STATIC ${PROJECT_SOURCE_DIR}/tests/support/gui_driver.cpp)
  target_include_directories(klvr_gui_driver PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(klvr_gui_driver PUBLIC plat_gui Qt6::Widgets GTest::gtest)
  target_compile_definitions(klvr_gui_driver PRIVATE KLVR_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

function(klvr_gui_tests)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  klvr_tests_from_dir(LIBS ${ARG_LIBS} klvr_gui_driver)
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  foreach(src ${_tests})
    get_filename_component(stem ${src} NAME_WE)
    set(exe test_${_prefix}_${stem})
    set(_platform offscreen)
    file(STRINGS ${src} _label_lines REGEX "^// ctest-labels:.*[ ]gl([ ]|$)")
    if(_label_lines)
      set(_platform xcb)
    endif()
    set(_script ${CMAKE_CURRENT_BINARY_DIR}/${exe}_gui.cmake)
    file(WRITE ${_script}
      "if(DEFINED ${exe}_TESTS)\n"
      "  set_tests_properties(\${${exe}_TESTS} PROPERTIES TIMEOUT 60\n"
      "    ENVIRONMENT \"KLVR_SOURCE_DIR=${PROJECT_SOURCE_DIR};QT_QPA_PLATFORM=${_platform}\")\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_script})
  endforeach()
endfunction()
