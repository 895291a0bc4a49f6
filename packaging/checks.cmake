# Small helpers of the packaging checks.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " cmd "${ARGN}")
    message(FATAL_ERROR "${cmd} failed (${rc}):\n${out}${err}")
  endif()
endfunction()

function(expect_file path)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "missing: ${path}")
  endif()
endfunction()

# A PNG of the given square size with an alpha channel, read from its header.
function(expect_png path size)
  expect_file(${path})
  file(READ ${path} header LIMIT 26 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width_hex)
  string(SUBSTRING "${header}" 40 8 height_hex)
  string(SUBSTRING "${header}" 50 2 colour_type)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size
     OR NOT colour_type STREQUAL "06")
    message(FATAL_ERROR "${path}: not a ${size} x ${size} PNG with alpha (${width} x ${height}, type ${colour_type})")
  endif()
endfunction()
