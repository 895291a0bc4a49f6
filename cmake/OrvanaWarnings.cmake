# Warning flags, set on each target of ours rather than on the whole directory, so that nothing built from
# outside the tree inherits them. With ORVANA_WERROR (CI turns it on) a warning fails the build.
option(ORVANA_WERROR "Treat compiler warnings as errors" OFF)

function(orvana_set_warnings)
  foreach(target IN LISTS ARGN)
    if(MSVC)
      target_compile_options(${target} PRIVATE /W4 /permissive-)
      if(ORVANA_WERROR)
        target_compile_options(${target} PRIVATE /WX)
      endif()
    else()
      target_compile_options(${target} PRIVATE -Wall -Wextra)
      if(ORVANA_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
      endif()
    endif()
  endforeach()
endfunction()
