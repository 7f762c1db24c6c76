# Checks that Qt stays inside the window layer:
#  - no source outside platform/gui/qt/ and tests/ includes a Qt header;
#  - no source outside platform/gui/qt/ and tests/ includes the layer's Qt
#    sources (platform/gui/qt/): Panelo and the programs reach the toolkit
#    only through the layer's plain headers;
#  - the library and the engine include no header of platform/gui or of
#    Panelo (the library's message windows and the windowed front end
#    excepted);
#  - no executable links Qt unless it is built on the window layer, and no
#    console program links either.
# Run as: cmake -DSOURCE_DIR=... -DBUILD_DIR=... -P check_qt_confined.cmake
set(_failures "")
file(GLOB_RECURSE _sources LIST_DIRECTORIES false
  ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.cc)
foreach(f ${_sources})
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
  if(rel MATCHES "^(build[^/]*|\\.git|tests|platform/gui/qt)/")
    continue()
  endif()
  file(STRINGS ${f} _qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](Q[A-Za-z]|Qt[A-Za-z]*/)")
  if(_qt_includes)
    string(APPEND _failures "${rel} includes Qt: ${_qt_includes}\n")
  endif()
  file(STRINGS ${f} _qt_sources REGEX "^[ \t]*#[ \t]*include[ \t]*\"platform/gui/qt/")
  if(_qt_sources)
    string(APPEND _failures "${rel} includes the layer's Qt sources: ${_qt_sources}\n")
  endif()
  if(rel MATCHES "^(library|refinement)/" AND NOT rel MATCHES "^(library/message_windows|refinement/front_window)/")
    file(STRINGS ${f} _gui_includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(platform/gui|panelo)/")
    if(_gui_includes)
      string(APPEND _failures "${rel} includes the window layer: ${_gui_includes}\n")
    endif()
  endif()
endforeach()

set(_console_programs tessarun gofar valsum corpex fetcha fourier normode reduxa wavect)
if(EXISTS ${BUILD_DIR}/build.ninja)
  file(STRINGS ${BUILD_DIR}/build.ninja _lines)
  set(_target "")
  foreach(line ${_lines})
    if(line MATCHES "^build ([^:]+): CXX_EXECUTABLE_LINKER")
      set(_target ${CMAKE_MATCH_1})
    elseif(_target AND line MATCHES "^  LINK_LIBRARIES = (.*)")
      set(_libs "${CMAKE_MATCH_1}")
      get_filename_component(_name ${_target} NAME)
      set(_qt FALSE)
      if(_libs MATCHES "libQt6")
        set(_qt TRUE)
      endif()
      if(_qt AND NOT _libs MATCHES "libplat_gui\\.a")
        string(APPEND _failures "${_target} links Qt without the window layer\n")
      endif()
      list(FIND _console_programs ${_name} _console)
      if(NOT _console EQUAL -1 AND (_qt OR _libs MATCHES "libplat_gui\\.a"))
        string(APPEND _failures "console program ${_target} links the window layer or Qt\n")
      endif()
      set(_target "")
    endif()
  endforeach()
else()
  message(STATUS "no build.ninja in ${BUILD_DIR}: link check skipped")
endif()

if(_failures)
  message(FATAL_ERROR "Qt outside the window layer:\n${_failures}")
endif()
message(STATUS "Qt stays inside platform/gui/qt/ and the windowed targets")
