# Installs the build tree into a scratch folder and checks that a desktop finds everything it needs
# there, in a form its tools accept.
# cmake -DBUILD_DIR=... -DAPP_ID=... -DVERSION=... -DSIZES=16,32,... -P check_install.cmake
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

set(root ${BUILD_DIR}/packaging/check-install)
file(REMOVE_RECURSE ${root})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${root})

expect_file(${root}/bin/orvana)
foreach(lib orvana_components orvana_ui orvana_sound orvana_print orvana_update)
  file(GLOB found ${root}/lib*/orvana/lib${lib}.so)
  if(NOT found)
    message(FATAL_ERROR "lib${lib}.so is not installed beside the other modules")
  endif()
endforeach()
# The program finds its libraries through its run path, not through the build tree.
execute_process(COMMAND ldd ${root}/bin/orvana OUTPUT_VARIABLE ldd_out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR ldd_out MATCHES "not found" OR NOT ldd_out MATCHES "liborvana_ui.so => ${root}/[^\n]*orvana/liborvana_ui.so")
  message(FATAL_ERROR "the installed program does not load its installed libraries:\n${ldd_out}")
endif()

set(desktop ${root}/share/applications/${APP_ID}.desktop)
set(metainfo ${root}/share/metainfo/${APP_ID}.metainfo.xml)
expect_file(${desktop})
expect_file(${metainfo})
run(desktop-file-validate ${desktop})
run(appstreamcli validate --no-net ${metainfo})

# The entry starts the installed program and names the installed icon.
file(STRINGS ${desktop} exec_line REGEX "^Exec=")
file(STRINGS ${desktop} icon_line REGEX "^Icon=")
if(NOT exec_line STREQUAL "Exec=orvana" OR NOT icon_line STREQUAL "Icon=${APP_ID}")
  message(FATAL_ERROR "unexpected ${exec_line} / ${icon_line}")
endif()
file(READ ${metainfo} meta)
foreach(needed "<release version=\"${VERSION}\"" "<content_rating type=\"oars-1.1\"" "<screenshot type=\"default\">"
    "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>")
  string(FIND "${meta}" "${needed}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the metadata lacks ${needed}")
  endif()
endforeach()

# The screenshot's size as the metadata gives it is that of the window's picture tools/screenshots.sh takes
# (docs/main-window.png is one), read from the PNG header.
string(REGEX MATCH "<image type=\"source\" width=\"([0-9]+)\" height=\"([0-9]+)\"" image "${meta}")
set(announced "${CMAKE_MATCH_1} x ${CMAKE_MATCH_2}")
file(READ ${CMAKE_CURRENT_LIST_DIR}/../docs/main-window.png header LIMIT 24 HEX)
string(SUBSTRING "${header}" 32 8 width_hex)
string(SUBSTRING "${header}" 40 8 height_hex)
math(EXPR width "0x${width_hex}")
math(EXPR height "0x${height_hex}")
if(NOT announced STREQUAL "${width} x ${height}")
  message(FATAL_ERROR "the metadata announces a ${announced} screenshot, the window's picture is ${width} x ${height}")
endif()

set(icons ${root}/share/icons/hicolor)
expect_file(${icons}/scalable/apps/${APP_ID}.svg)
string(REPLACE "," ";" sizes "${SIZES}")
foreach(size ${sizes})
  expect_png(${icons}/${size}x${size}/apps/${APP_ID}.png ${size})
endforeach()
message(STATUS "installed tree in ${root} is complete")
