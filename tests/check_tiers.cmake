# Checks the tiers of the programs' folders, each failure naming the file
# and line (or the target):
#  - a model folder (a folder named model/ of a program, as dossel/model/)
#    includes only the plain headers of the window layer (those of
#    plat_gui_raster) and nothing of its program's screens/ or program/;
#  - a model target links the widgets (plat_gui);
#  - programs/ includes nothing of refinement/;
#  - dossel/ includes of refinement/ only its control-file model: the state
#    blocks, the reader and writer, the count changes, the names, the
#    pattern files and the headers of the engine itself;
#  - library/ includes only library/ and platform/.
# Run as: cmake -DSOURCE_DIR=... [-DMODEL_LINKS=target:lib,lib;...] -P check_tiers.cmake

# The layer's hard-copy writers (plain/) are of plat_gui_raster too.
set(_plain_gui_headers raster.h fields.h choices.h plain/hardcopy_vectors.h plain/hardcopy_writers.h plain/hardcopy_record.h)
set(_dossel_refinement_folders state control_file count_changes names patterns)

set(_failures "")
set(_count 0)

# The line of text in content: the lines before its first occurrence, plus one.
function(_line_of content text out)
  string(FIND "${content}" "${text}" _pos)
  string(SUBSTRING "${content}" 0 ${_pos} _before)
  string(REGEX MATCHALL "\n" _newlines "${_before}")
  list(LENGTH _newlines _n)
  math(EXPR _n "${_n} + 1")
  set(${out} ${_n} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE _sources LIST_DIRECTORIES false
  ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.hpp ${SOURCE_DIR}/*.cpp ${SOURCE_DIR}/*.cc)
list(SORT _sources)
foreach(f ${_sources})
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
  if(rel MATCHES "^(build|tests|bench|fuzz|tools)/" OR rel MATCHES "/build/")
    continue()
  endif()
  file(STRINGS ${f} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  if(NOT _includes)
    continue()
  endif()
  file(READ ${f} _content)
  foreach(inc ${_includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" _header "${inc}")
    set(_why "")
    if(rel MATCHES "^(.*/)?([^/]+)/model/")
      set(_program "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
      if(_header MATCHES "^platform/gui/(.+)$")
        list(FIND _plain_gui_headers "${CMAKE_MATCH_1}" _plain)
        if(_plain EQUAL -1)
          set(_why "a model file includes a widget header of the window layer")
        endif()
      elseif(_header MATCHES "^${_program}/(screens|program)/")
        set(_why "a model file includes its program's ${CMAKE_MATCH_1}")
      endif()
    endif()
    if(NOT _why AND rel MATCHES "^programs/" AND _header MATCHES "^refinement/")
      set(_why "programs/ includes the refinement program")
    endif()
    if(NOT _why AND rel MATCHES "^dossel/" AND _header MATCHES "^refinement/")
      if(_header MATCHES "^refinement/([^/]+)/")
        list(FIND _dossel_refinement_folders "${CMAKE_MATCH_1}" _allowed)
        if(_allowed EQUAL -1)
          set(_why "dossel/ includes refinement/${CMAKE_MATCH_1}/, beyond the control-file model")
        endif()
      endif()
    endif()
    if(NOT _why AND rel MATCHES "^library/" AND NOT _header MATCHES "^(library|platform)/" AND _header MATCHES "/")
      set(_why "library/ includes a folder above it")
    endif()
    math(EXPR _count "${_count} + 1")
    if(_why)
      _line_of("${_content}" "${inc}" _line)
      string(APPEND _failures "${rel}:${_line} includes ${_header} (${_why})\n")
    endif()
  endforeach()
endforeach()

# MODEL_LINKS: entries target:lib,lib,... (the libraries each model target
# links directly).
string(REPLACE "|" ";" MODEL_LINKS "${MODEL_LINKS}")
foreach(entry ${MODEL_LINKS})
  if(entry MATCHES "^([^:]+):(.*)$")
    set(_target ${CMAKE_MATCH_1})
    string(REPLACE "," ";" _libs "${CMAKE_MATCH_2}")
    foreach(lib ${_libs})
      if(lib STREQUAL "plat_gui")
        string(APPEND _failures "target ${_target} links plat_gui (a model target links no widgets)\n")
      endif()
    endforeach()
  endif()
endforeach()

if(_failures)
  string(REGEX MATCHALL "\n" _lines "${_failures}")
  list(LENGTH _lines _n)
  # One line each, as it stands (an error message would be wrapped).
  message(NOTICE "${_failures}")
  message(FATAL_ERROR "${_n} includes or links cross the tiers of the programs (listed above)")
endif()
message(STATUS "All ${_count} includes of the tree keep the tiers of the programs")
