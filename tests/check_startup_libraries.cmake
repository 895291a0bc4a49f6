# Fails when the program, as it starts, loads a Qt library that only a later command needs: Svg (the pictures
# of the windows opened later), PrintSupport, Network and Multimedia (the modules). ldd lists what the
# program loads before its first line runs, directly or through its own libraries.
# cmake -DPROGRAM=<path of orvana> -P check_startup_libraries.cmake
execute_process(COMMAND ldd "${PROGRAM}" RESULT_VARIABLE rc OUTPUT_VARIABLE libraries ERROR_VARIABLE error)
if(NOT rc EQUAL 0 OR NOT libraries MATCHES "libQt6Widgets\\.so")
  message(FATAL_ERROR "ldd could not list the libraries of ${PROGRAM}: ${error}${libraries}")
endif()
string(REGEX MATCHALL "libQt6(Svg|PrintSupport|Network|Multimedia)[^ \t\n]*" heavy "${libraries}")
if(heavy)
  list(REMOVE_DUPLICATES heavy)
  message(FATAL_ERROR "${PROGRAM} loads ${heavy} at start:\n${libraries}")
endif()
