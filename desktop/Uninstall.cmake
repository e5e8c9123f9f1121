# cmake -DMANIFEST=<install_manifest.txt> -P Uninstall.cmake
# Removes every file the manifest lists; folders are left, as they may hold other programs'
# files. A missing manifest means nothing was installed from this build tree.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "No ${MANIFEST}: nothing was installed from this build tree")
endif()
file(STRINGS "${MANIFEST}" files)
foreach(file IN LISTS files)
  if(IS_SYMLINK "${file}" OR EXISTS "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
  endif()
endforeach()
