# Builds the Debian package from the build tree with CPack and checks its file list and its dependencies.
# cmake -DBUILD_DIR=... -DAPP_ID=... -DVERSION=... -DSIZES=16,32,... -P check_package.cmake
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

set(out ${BUILD_DIR}/packaging/check-package)
file(REMOVE_RECURSE ${out})
run(cpack --config ${BUILD_DIR}/CPackConfig.cmake -B ${out})
file(GLOB debs ${out}/orvana_*.deb)
list(LENGTH debs count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one orvana .deb in ${out}, found: ${debs}")
endif()

execute_process(COMMAND dpkg-deb --field ${debs} Package Version Depends Recommends
  OUTPUT_VARIABLE fields RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot read ${debs}")
endif()
message(STATUS "${fields}")
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT fields MATCHES "Package: orvana\n" OR NOT fields MATCHES "Version: ${version_pattern}\n")
  message(FATAL_ERROR "unexpected package name or version")
endif()
string(REGEX MATCH "Depends: [^\n]*" depends "${fields}")
foreach(package libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libqt6printsupport6 libqt6network6
    libqt6multimedia6 libsodium23 libssl3 fonts-liberation2 fonts-dejavu-core libc6 libstdc\\+\\+6)
  if(NOT depends MATCHES "(: |, )${package}( |,|$)")
    message(FATAL_ERROR "${package} is missing from ${depends}")
  endif()
endforeach()

execute_process(COMMAND dpkg-deb --contents ${debs} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "dpkg-deb cannot list ${debs}")
endif()
set(expected ./usr/bin/orvana ./usr/share/applications/${APP_ID}.desktop ./usr/share/doc/orvana/copyright
  ./usr/share/doc/orvana/changelog.gz ./usr/share/man/man1/orvana.1.gz
  ./usr/share/metainfo/${APP_ID}.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg
  ./usr/libexec/orvana/orvana-install-update ./usr/share/orvana/update-keys.pub
  ./usr/share/polkit-1/actions/${APP_ID}.install-update.policy)
string(REPLACE "," ";" sizes "${SIZES}")
foreach(size ${sizes})
  list(APPEND expected ./usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(lib orvana_components orvana_ui orvana_sound orvana_print orvana_update)
  list(APPEND expected "./usr/lib[^ \n]*/orvana/lib${lib}\\.so")
endforeach()
foreach(path ${expected})
  if(NOT listing MATCHES " ${path}\n")
    message(FATAL_ERROR "${path} is not in the package:\n${listing}")
  endif()
endforeach()
# Only what a user runs: no tests, benchmarks, build tools or development files.
if(listing MATCHES "(tst_|bench_|render_icons|/include/|\\.a\n|\\.cmake\n)")
  message(FATAL_ERROR "the package holds build-only files (${CMAKE_MATCH_1}):\n${listing}")
endif()

# Debian's own checker: any error or warning fails (informational tags do not).
execute_process(COMMAND lintian --fail-on error,warning ${debs} RESULT_VARIABLE rc OUTPUT_VARIABLE tags
  ERROR_VARIABLE lintian_err)
if(NOT rc EQUAL 0 OR tags MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian rejects the package (${rc}):\n${tags}${lintian_err}")
endif()

# The manual page as installed renders without complaint and tells the version and both options.
set(unpacked ${out}/unpacked)
run(dpkg-deb -x ${debs} ${unpacked})
execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 LC_ALL=C.UTF-8
    man --warnings -E UTF-8 -l ${unpacked}/usr/share/man/man1/orvana.1.gz
  RESULT_VARIABLE rc OUTPUT_VARIABLE page ERROR_VARIABLE man_err)
if(NOT rc EQUAL 0 OR NOT man_err STREQUAL "")
  message(FATAL_ERROR "man cannot render the manual page (${rc}):\n${man_err}")
endif()
foreach(needed "orvana - pregnancy calculator" "Orvana ${VERSION}" "--help" "--version" "QT_QPA_PLATFORM"
    "Quillmere/Orvana v${VERSION}.conf")
  string(FIND "${page}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the manual page lacks \"${needed}\":\n${page}")
  endif()
endforeach()
message(STATUS "${debs} is complete and lintian clean")
