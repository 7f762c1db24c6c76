# A CTest timeout for every test of the folder that includes this file: a
# script CTest reads after the discovered tests (<exe>_TESTS names them).
function(gdensel_test_timeouts seconds)
  file(RELATIVE_PATH _rel ${PROJECT_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" _prefix "${_rel}")
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  set(_script ${CMAKE_CURRENT_BINARY_DIR}/timeouts.cmake)
  file(WRITE ${_script} "")
  foreach(src ${_tests})
    get_filename_component(stem ${src} NAME_WE)
    set(exe test_${_prefix}_${stem})
    file(APPEND ${_script}
      "if(DEFINED ${exe}_TESTS)\n  set_tests_properties(\${${exe}_TESTS} PROPERTIES TIMEOUT ${seconds})\nendif()\n")
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_script})
endfunction()
