# ovelstra_embed_resources(<target> <rc-file> [SEARCH <dir>...] [DEPENDS <target-or-file>...])
#
# Embeds the resources of a resource script into <target>, for FindResourceA and its
# companions. Each file the script names is looked for next to the script, then in
# each SEARCH folder in turn: name files that the build makes (such as skin.zip)
# without a folder and pass the folder they land in, with the target that makes
# them under DEPENDS. The generated source is rebuilt when the script or any file
# it read changes.
include_guard(GLOBAL)

set(OVELSTRA_EMBED_RESOURCES_TOOL ${CMAKE_CURRENT_LIST_DIR}/../tools/resources/embed_resources.py
    CACHE INTERNAL "The resource generator")

function(ovelstra_embed_resources target rc_file)
  cmake_parse_arguments(E "" "" "SEARCH;DEPENDS" ${ARGN})
  get_filename_component(script ${rc_file} ABSOLUTE)
  get_filename_component(script_name ${rc_file} NAME_WE)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_${script_name}_resources.cpp)
  set(search_arguments)
  foreach(folder IN LISTS E_SEARCH)
    list(APPEND search_arguments --search ${folder})
  endforeach()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${Python3_EXECUTABLE} ${OVELSTRA_EMBED_RESOURCES_TOOL} ${script}
            --output ${output} --depfile ${output}.d ${search_arguments}
    DEPENDS ${script} ${OVELSTRA_EMBED_RESOURCES_TOOL} ${E_DEPENDS}
    DEPFILE ${output}.d
    COMMENT "Embedding the resources of ${script_name}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
  # The generated source registers with the stand-in itself; the target's own sources do not
  # see the stand-in's internals.
  set_property(SOURCE ${output} APPEND PROPERTY INCLUDE_DIRECTORIES
    $<TARGET_PROPERTY:win32_stand_in_internals,INTERFACE_INCLUDE_DIRECTORIES>)
  target_link_libraries(${target} PRIVATE win32)
endfunction()
