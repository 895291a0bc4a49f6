# Builds the Debian package from the build tree with CPack and checks its file list and its dependencies.
# cmake -DBUILD_DIR=... -DAPP_ID=... -DVERSION=... -DSIZES=16,32,... [-DFORTIFIED=ON] -P check_package.cmake
cmake_minimum_required(VERSION 3.25)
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

set(unpacked ${out}/unpacked)
run(dpkg-deb -x ${debs} ${unpacked})

# Every program and library in the package is built as Debian builds its own: the stack protector (its failure
# handler among the imported symbols), read-only relocations with symbols bound at load time, and the C
# library's checked functions (__snprintf_chk and the like) in place of the plain ones wherever the compiler
# knows a buffer's size. A plain function that has a checked twin is accepted only beside checked ones, as
# lintian and hardening-check accept it; memcpy, memmove and memset, whose buffers are rarely of a size known
# at compile time (Qt's and the standard library's containers), are left out of that rule, as lintian leaves
# them out.
file(GLOB_RECURSE packaged LIST_DIRECTORIES false ${unpacked}/*)
set(elf_files)
foreach(file ${packaged})
  if(NOT IS_SYMLINK ${file})
    file(READ ${file} magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND elf_files ${file})
    endif()
  endif()
endforeach()
list(LENGTH elf_files elf_count)
if(elf_count LESS 6)
  message(FATAL_ERROR "expected the program and its five libraries among the package's ELF files, found: ${elf_files}")
endif()

# The imported (undefined) symbols of an ELF file, without their versions.
function(imported_symbols file out)
  execute_process(COMMAND readelf --wide --dyn-syms ${file} OUTPUT_VARIABLE table RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "readelf cannot read ${file}")
  endif()
  string(REGEX MATCHALL " UND [^ @\n]+" found "${table}")
  list(TRANSFORM found REPLACE " UND " "")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The functions the C library has a checked twin of, read from the C library the program loads.
execute_process(COMMAND ldd ${unpacked}/usr/bin/orvana OUTPUT_VARIABLE ldd_out)
if(NOT ldd_out MATCHES "libc\\.so\\.6 => ([^ ]+)")
  message(FATAL_ERROR "cannot find the C library of the packaged program:\n${ldd_out}")
endif()
execute_process(COMMAND readelf --wide --dyn-syms ${CMAKE_MATCH_1} OUTPUT_VARIABLE libc_table)
string(REGEX MATCHALL " __[a-z0-9_]+_chk@" checked_in_libc "${libc_table}")
list(TRANSFORM checked_in_libc REPLACE "^ __(.*)_chk@$" "\\1")
list(REMOVE_DUPLICATES checked_in_libc)
list(REMOVE_ITEM checked_in_libc memcpy memmove memset)
if(NOT checked_in_libc MATCHES "(^|;)snprintf(;|$)")
  message(FATAL_ERROR "cannot read the checked functions of the C library: ${checked_in_libc}")
endif()

set(checked_anywhere 0)
foreach(file ${elf_files})
  file(RELATIVE_PATH name ${unpacked} ${file})
  imported_symbols(${file} imported)
  if(NOT "__stack_chk_fail" IN_LIST imported)
    message(FATAL_ERROR "${name} is built without the stack protector (no __stack_chk_fail)")
  endif()
  set(checked ${imported})
  list(FILTER checked INCLUDE REGEX "^__[a-z0-9_]+_chk$")
  list(REMOVE_ITEM checked __stack_chk_fail)
  set(plain ${imported})
  list(FILTER plain INCLUDE REGEX "^[a-z]")
  set(unchecked)
  foreach(function ${plain})
    if(function IN_LIST checked_in_libc)
      list(APPEND unchecked ${function})
    endif()
  endforeach()
  list(LENGTH checked checked_count)
  math(EXPR checked_anywhere "${checked_anywhere} + ${checked_count}")
  string(REPLACE ";" ", " unchecked_text "${unchecked}")
  # A debug or sanitizer tree is built without the checked functions on purpose.
  if(FORTIFIED AND unchecked AND checked_count EQUAL 0)
    message(FATAL_ERROR "${name} calls ${unchecked_text} and none of their checked twins (built without _FORTIFY_SOURCE)")
  endif()
  string(REPLACE ";" ", " checked_text "${checked}")
  message(STATUS "${name}: stack protector; checked functions: ${checked_text}; plain ones with a checked twin: ${unchecked_text}")
  execute_process(COMMAND readelf --wide --dynamic --program-headers ${file} OUTPUT_VARIABLE headers)
  if(NOT headers MATCHES "GNU_RELRO" OR NOT headers MATCHES "\\(FLAGS(_1)?\\)[^\n]* NOW")
    message(FATAL_ERROR "${name} lacks read-only relocations or binding at load time")
  endif()
endforeach()
if(FORTIFIED AND checked_anywhere EQUAL 0)
  message(FATAL_ERROR "no file of the package calls a checked function: built without _FORTIFY_SOURCE")
endif()

# The manual page as installed renders without complaint and tells the version and both options.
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
