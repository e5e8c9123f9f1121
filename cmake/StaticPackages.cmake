# gy_static_package(<target> <pkg-config module>...)
# An interface target for libraries the program links from their static archives, with the
# libraries those need in the order `pkg-config --static` lists them. The dynamic loader
# maps, relocates and initialises every shared library before main; the image codecs, the
# font libraries and what they pull in are about twenty of them, which cost a start a few
# milliseconds, more than the bare X window the program is measured against takes to show.
# Libraries without an archive, and the C library's own (libm, libpthread), stay shared, and so
# does JBIG-KIT, which the TIFF library needs: it is under the GPL, which the program is not.
function(gy_static_package target)
  string(MAKE_C_IDENTIFIER ${target} prefix)
  pkg_check_modules(${prefix} REQUIRED QUIET ${ARGN})
  set(libraries "")
  foreach(name IN LISTS ${prefix}_STATIC_LIBRARIES)
    if(name MATCHES "^(c|m|pthread|dl|rt|jbig)$")
      list(APPEND libraries ${name})
      continue()
    endif()
    find_library(GY_ARCHIVE_${name} NAMES lib${name}.a HINTS ${${prefix}_STATIC_LIBRARY_DIRS})
    if(GY_ARCHIVE_${name})
      list(APPEND libraries ${GY_ARCHIVE_${name}})
    else()
      list(APPEND libraries ${name})
    endif()
  endforeach()
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} INTERFACE ${${prefix}_STATIC_INCLUDE_DIRS})
  target_compile_options(${target} INTERFACE ${${prefix}_STATIC_CFLAGS_OTHER})
  target_link_libraries(${target} INTERFACE ${libraries} ${${prefix}_STATIC_LDFLAGS_OTHER})
endfunction()
