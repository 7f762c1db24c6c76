# Installs the build into SCRATCH/prefix and runs the bundled example there
# as a user does: `tessarun nacl` with only the prefix's bin in PATH (and
# the system's folders).
file(REMOVE_RECURSE ${SCRATCH})
file(MAKE_DIRECTORY ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${SCRATCH}/prefix
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}\n${err}")
endif()
# PROGRAMS: the programs the build made, separated by commas.
string(REPLACE "," ";" _programs "${PROGRAMS}")
list(FIND _programs tessarun _tessarun)
if(_tessarun EQUAL -1)
  message(FATAL_ERROR "the build made no tessarun (programs: ${PROGRAMS})")
endif()
foreach(program ${_programs})
  if(NOT EXISTS ${SCRATCH}/prefix/bin/${program})
    message(FATAL_ERROR "${program} is not installed in ${SCRATCH}/prefix/bin")
  endif()
endforeach()
# The programs' Help pages beside their bin folder (tests/docs checks each
# item's page).
if(NOT EXISTS ${SCRATCH}/prefix/share/tessaro/html/index.html)
  message(FATAL_ERROR "the user pages are not installed in ${SCRATCH}/prefix/share/tessaro/html")
endif()
file(COPY ${SOURCE_DIR}/examples/nacl DESTINATION ${SCRATCH})
execute_process(COMMAND ${CMAKE_COMMAND} -E env PATH=${SCRATCH}/prefix/bin:/usr/bin:/bin tessarun nacl
                WORKING_DIRECTORY ${SCRATCH}/nacl RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the installed tessarun nacl ended with ${status}:\n${out}\n${err}")
endif()
file(READ ${SCRATCH}/nacl/nacl.out listing)
string(FIND "${listing}" " => Run finished at: " finished)
if(finished EQUAL -1)
  message(FATAL_ERROR "nacl.out does not end the run")
endif()
file(READ ${SCRATCH}/nacl/nacl.sum summary)
string(REGEX MATCH "Cell_A_ph1_pat1 *[0-9.]+|5\\.640[0-9]" cell "${summary}${listing}")
if(cell STREQUAL "")
  message(FATAL_ERROR "no refined cell in the outputs")
endif()
file(REMOVE_RECURSE ${SCRATCH})
