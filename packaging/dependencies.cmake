# Read by cpack for each package it makes: adds the shared libraries the program and its modules need,
# as dpkg-shlibdeps finds them, to the package's Depends. Our own modules are private (-l).
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
set(work ${CPACK_ORVANA_BINARY_DIR}/../packaging/shlibdeps)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work}/debian)
file(TOUCH ${work}/debian/control)
set(binaries)
foreach(name ${CPACK_ORVANA_BINARIES})
  list(APPEND binaries ${CPACK_ORVANA_BINARY_DIR}/${name})
endforeach()
execute_process(COMMAND dpkg-shlibdeps -O -l${CPACK_ORVANA_BINARY_DIR} ${binaries}
  WORKING_DIRECTORY ${work} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps failed (${rc}):\n${out}${err}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
