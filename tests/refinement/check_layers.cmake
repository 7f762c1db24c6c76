# Checks that every include of the refinement program points down: a
# folder of refinement/ includes only itself and the folders of the layers
# below it (docs/conventions.md, "Layers of the refinement program").
# Sources directly in refinement/ are the folder "engine"; a source deeper
# down belongs to the folder under refinement/ that holds it
# (front_console/program/ is front_console). A folder missing from the
# table fails too, so that a new folder gets its place in the order.
# Run as: cmake -DSOURCE_DIR=... -P check_layers.cmake

# Bottom first; folders on one line share a layer and never include each
# other.
set(_layers
  "state"
  "engine"
  "count_changes"
  "patterns"
  "control_file"
  "reflections"
  "names"
  "scattering"
  "structure_factors"
  "rigid_bodies"
  "cycles"
  "global_search"
  "cycle_results"
  "end_of_run"
  "output"
  "setup"
  "run"
  "front_console front_window")

set(_rank 0)
foreach(line ${_layers})
  string(REPLACE " " ";" _folders "${line}")
  foreach(folder ${_folders})
    set(_layer_of_${folder} ${_rank})
  endforeach()
  math(EXPR _rank "${_rank} + 1")
endforeach()

# The folder of a path under refinement/ (given without "refinement/").
function(_folder_of path out)
  if(path MATCHES "^([^/]+)/")
    set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  else()
    set(${out} engine PARENT_SCOPE)
  endif()
endfunction()

set(_failures "")
file(GLOB_RECURSE _sources LIST_DIRECTORIES false
  ${SOURCE_DIR}/refinement/*.h ${SOURCE_DIR}/refinement/*.hpp
  ${SOURCE_DIR}/refinement/*.cpp ${SOURCE_DIR}/refinement/*.cc)
list(SORT _sources)
set(_count 0)
foreach(f ${_sources})
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
  string(REGEX REPLACE "^refinement/" "" _inner "${rel}")
  _folder_of("${_inner}" _from)
  if(NOT DEFINED _layer_of_${_from})
    string(APPEND _failures "${rel}: folder ${_from} has no layer in the table\n")
    continue()
  endif()
  file(STRINGS ${f} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"refinement/[^\"]+\"")
  if(NOT _includes)
    continue()
  endif()
  file(READ ${f} _content)
  foreach(inc ${_includes})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"refinement/([^\"]+)\".*" "\\1" _header "${inc}")
    _folder_of("${_header}" _to)
    if(_to STREQUAL _from)
      continue()
    endif()
    math(EXPR _count "${_count} + 1")
    # The line of the include: the lines before its first occurrence, plus one.
    string(FIND "${_content}" "${inc}" _pos)
    string(SUBSTRING "${_content}" 0 ${_pos} _before)
    string(REGEX MATCHALL "\n" _newlines "${_before}")
    list(LENGTH _newlines _line)
    math(EXPR _line "${_line} + 1")
    set(_where "${rel}:${_line} includes refinement/${_header}")
    if(NOT DEFINED _layer_of_${_to})
      string(APPEND _failures "${_where} (folder ${_to} has no layer in the table)\n")
    elseif(_layer_of_${_to} GREATER _layer_of_${_from})
      string(APPEND _failures "${_where} (layer ${_to} above layer ${_from})\n")
    elseif(_layer_of_${_to} EQUAL _layer_of_${_from})
      string(APPEND _failures "${_where} (layer ${_to} beside layer ${_from})\n")
    endif()
  endforeach()
endforeach()

if(_failures)
  string(REGEX MATCHALL "\n" _lines "${_failures}")
  list(LENGTH _lines _n)
  # One line each, as it stands (an error message would be wrapped).
  message(NOTICE "${_failures}")
  message(FATAL_ERROR "${_n} includes of the refinement program do not point down (listed above)")
endif()
message(STATUS "All ${_count} includes between the folders of refinement/ point down")
