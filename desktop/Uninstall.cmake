# [DESTDIR=<root>] cmake -DMANIFEST=<install_manifest.txt> -P Uninstall.cmake
# Removes every file the manifest lists, under DESTDIR when it is set, as the install put
# them; folders are left, as they may hold other programs' files. A missing manifest means
# nothing was installed from this build tree.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No ${MANIFEST}: nothing was installed from this build tree")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(file IN LISTS files)
  set(file "$ENV{DESTDIR}${file}")
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
