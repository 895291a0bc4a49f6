# Compiled as Debian compiles its packages (dpkg-buildflags' hardening): a canary on the stack of every
# function with a local array or address taken, the C library's checked string and memory functions wherever
# the compiler knows a buffer's size, and the processor's control-flow checks where it has them. Relocations
# are made read-only and every symbol is bound at load time, as Qt's own libraries are linked.
include(CheckCXXCompilerFlag)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  add_link_options(LINKER:-z,relro LINKER:-z,now)

  check_cxx_compiler_flag(-fstack-protector-strong ORVANA_HAVE_STACK_PROTECTOR_STRONG)
  if(ORVANA_HAVE_STACK_PROTECTOR_STRONG)
    add_compile_options(-fstack-protector-strong)
  endif()
  check_cxx_compiler_flag(-fcf-protection ORVANA_HAVE_CF_PROTECTION)
  if(ORVANA_HAVE_CF_PROTECTION)
    add_compile_options(-fcf-protection)
  endif()

  # The checked functions need the optimiser's knowledge of sizes, so only optimised builds get them; and
  # not under a sanitizer, whose own checks of the plain functions they would stand in the way of (the CI's
  # sanitizer tree and the fuzzers). Some compilers define it already: set it to our level either way.
  set(ORVANA_FORTIFIED OFF)
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize" AND NOT ORVANA_BUILD_FUZZ)
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
    # What the package check may expect of this tree's files.
    if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
      set(ORVANA_FORTIFIED ON)
    endif()
  endif()
endif()
