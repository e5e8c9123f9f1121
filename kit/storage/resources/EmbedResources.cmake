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
  # A top-level assembler statement in a C file: the C compiler is there in every build, and
  # ".previous" hands the rest of the unit back to the section it was in.
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}.resources.c)
  file(GENERATE OUTPUT ${source} CONTENT
       "__asm__(\".section .resources,\\\"\\\",@progbits\\n.incbin \\\"${table}\\\"\\n.previous\");\n")
  set_source_files_properties(${source} PROPERTIES OBJECT_DEPENDS ${table} GENERATED TRUE)
  # The table is listed as a source too, so a custom command that makes it runs first.
  target_sources(${target} PRIVATE ${source} ${table})
endfunction()
