# Runs a test program from a folder of its own, away from the modules built beside it:
# <FOLDER>/bin/<program>, with <FOLDER>/lib*/orvana absent.
# cmake -DPROGRAM=... -DFOLDER=... -P run_alone.cmake
file(REMOVE_RECURSE ${FOLDER})
file(MAKE_DIRECTORY ${FOLDER}/bin)
file(COPY ${PROGRAM} DESTINATION ${FOLDER}/bin)
get_filename_component(name ${PROGRAM} NAME)
execute_process(COMMAND ${FOLDER}/bin/${name} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} failed (${rc})")
endif()
