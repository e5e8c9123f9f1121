# gy_embed_resources(<target> <table>)
# Links the bare resource table file <table> into <target> as the contents of its ".resources"
# section (not allocated, so it costs no memory at run time). <table> may be the output of a
# custom command in the same folder; the object is rebuilt whenever the table changes.
# Include this file from any CMakeLists.txt that needs it:
#   include(${CMAKE_SOURCE_DIR}/kit/storage/resources/EmbedResources.cmake)
include_guard(GLOBAL)

function(gy_embed_resources target table)
  if(NOT IS_ABSOLUTE ${table})
    set(table ${CMAKE_CURRENT_BINARY_DIR}/${table})
  endif()
  set(asm ${CMAKE_CURRENT_BINARY_DIR}/${target}.resources.S)
  file(GENERATE OUTPUT ${asm} CONTENT
       "    .section .resources,\"\",@progbits\n    .incbin \"${table}\"\n    .section .note.GNU-stack,\"\",@progbits\n")
  # The C compiler driver assembles .S files (after the preprocessor), so no ASM language
  # needs enabling in the project.
  set_source_files_properties(${asm} PROPERTIES LANGUAGE C OBJECT_DEPENDS ${table} GENERATED TRUE)
  target_sources(${target} PRIVATE ${asm})
endfunction()
