# Checks the tiers of the programs' folders, each failure naming the file
# and line (or the target):
#  - a model folder (a folder named model/ of a program, as dossel/model/)
#    includes only the plain headers of the window layer (those of
#    plat_gui_raster), not the library's message windows (they are
#    widgets), and nothing of its program's screens/ or program/;
#  - a model target links the widgets (plat_gui);
#  - inside the model or the screens of a program whose areas are ordered
#    (PROGRAM_AREAS, from the AREAS of klvr_windowed_program), a file of
#    one area includes a file of an area above it, or of an area the order
#    does not name;
#  - programs/ includes nothing of refinement/;
#  - a program's folder (PROGRAM_FOLDERS: the folders that declare a
#    program, as curvane, dossel or programs/sievra) includes nothing of
#    another program's folder: what two programs share stands below both
#    (the library, or a folder of programs/ that declares no program);
#  - dossel/ includes of refinement/ only its control-file model: the state
#    blocks, the reader and writer, the count changes, the names, the
#    pattern files and the headers of the engine itself;
#  - library/ includes only library/ and platform/.
# Run as: cmake -DSOURCE_DIR=... [-DMODEL_LINKS=target:lib,lib|...]
#   [-DPROGRAM_AREAS=folder:area,area|...] [-DPROGRAM_FOLDERS=folder|...]
#   -P check_tiers.cmake

# The plain headers of the window layer: those whose sources plat_gui_raster
# holds (platform/gui/CMakeLists.txt).
set(_plain_gui_headers raster.h fields.h choices.h w3d.h plain/shapes.h plain/contours.h plain/projection.h
  plain/pixels.h plain/bmp.h plain/line_walk.h plain/hardcopy_writers.h plain/hardcopy_record.h
  plain/hardcopy_vectors.h)
set(_dossel_refinement_folders state control_file count_changes names patterns)

set(_failures "")
set(_count 0)

# PROGRAM_AREAS: entries folder:area,area,... (a program's folder and its
# areas, lowest first).
string(REPLACE "|" ";" PROGRAM_AREAS "${PROGRAM_AREAS}")
set(_ordered_programs "")
foreach(entry ${PROGRAM_AREAS})
  if(entry MATCHES "^([^:]+):(.*)$")
    list(APPEND _ordered_programs ${CMAKE_MATCH_1})
    string(REPLACE "/" "_" _key "${CMAKE_MATCH_1}")
    string(REPLACE "," ";" _areas_${_key} "${CMAKE_MATCH_2}")
  endif()
endforeach()

string(REPLACE "|" ";" PROGRAM_FOLDERS "${PROGRAM_FOLDERS}")

# The folder of the program that holds the file path (the longest of
# PROGRAM_FOLDERS that path lies in), or nothing.
function(_program_folder path out)
  set(_best "")
  foreach(folder ${PROGRAM_FOLDERS})
    string(LENGTH "${folder}" _n)
    string(LENGTH "${_best}" _b)
    if(path MATCHES "^${folder}/" AND _n GREATER _b)
      set(_best "${folder}")
    endif()
  endforeach()
  set(${out} "${_best}" PARENT_SCOPE)
endfunction()

# The reason an include of header from the file rel crosses the order of
# its program's areas, or nothing.
function(_area_order rel header out)
  set(${out} "" PARENT_SCOPE)
  foreach(program ${_ordered_programs})
    if(rel MATCHES "^${program}/(model|screens)/([^/]+)/")
      set(_tier ${CMAKE_MATCH_1})
      set(_area ${CMAKE_MATCH_2})
      if(header MATCHES "^${program}/${_tier}/([^/]+)/")
        set(_to ${CMAKE_MATCH_1})
        string(REPLACE "/" "_" _key "${program}")
        list(FIND _areas_${_key} "${_area}" _from_at)
        list(FIND _areas_${_key} "${_to}" _to_at)
        if(_from_at EQUAL -1 OR _to_at EQUAL -1)
          set(${out} "an area outside the order of ${program}'s areas" PARENT_SCOPE)
        elseif(_to_at GREATER _from_at)
          set(${out} "an include points up: area ${_to} of the ${_tier} is above ${_area}" PARENT_SCOPE)
        endif()
      endif()
      return()
    endif()
  endforeach()
endfunction()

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
      elseif(_header MATCHES "^library/message_windows/")
        set(_why "a model file includes the library's message windows")
      elseif(_header MATCHES "^${_program}/(screens|program)/")
        set(_why "a model file includes its program's ${CMAKE_MATCH_1}")
      endif()
    endif()
    if(NOT _why)
      _area_order("${rel}" "${_header}" _why)
    endif()
    if(NOT _why)
      _program_folder("${rel}" _from_program)
      _program_folder("${_header}" _to_program)
      if(_from_program AND _to_program AND NOT _from_program STREQUAL _to_program)
        set(_why "a program includes another program's folder, ${_to_program}/")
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
