# Fails when the version is written anywhere in the sources but in the top CMakeLists.txt: every text
# that shows it is filled in from there, so a release changes one value.
# cmake -DSOURCE_DIR=... -DVERSION=... -P check_one_version.cmake
if(NOT VERSION MATCHES "^[0-9]+(\\.[0-9]+)*$")
  message(FATAL_ERROR "no usable version given: '${VERSION}'")
endif()
string(REPLACE "." "\\." literal "${VERSION}")
# The version standing alone, not as part of a longer number; or any "Orvana v" with digits after it.
set(pattern "(^|[^0-9.])${literal}([^0-9]|\\.?$|\\.[^0-9])|Orvana v[0-9]")

set(found "")
foreach(folder src resources packaging)
  file(GLOB_RECURSE files ${SOURCE_DIR}/${folder}/*)
  foreach(path ${files})
    if(path MATCHES "\\.(png|wav|ico)$")
      continue()
    endif()
    file(STRINGS ${path} lines REGEX "${pattern}")
    foreach(line ${lines})
      file(RELATIVE_PATH relative ${SOURCE_DIR} ${path})
      string(APPEND found "${relative}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "the version ${VERSION} is written out here instead of taken from the build:\n${found}")
endif()
message(STATUS "the version ${VERSION} is written only in CMakeLists.txt")
