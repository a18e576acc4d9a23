# The installer is downloaded before anything else, so its own code is built for size. Its
# time goes into libcurl, OpenSSL, zlib, libdeflate, cairo and the disk, not into this glue.
# Debug builds keep -O0 so that the sanitizer builds stay debuggable.
function(ovelstra_build_for_size)
  cmake_parse_arguments(S "" "EXECUTABLE" "LIBRARIES" ${ARGN})
  set(optimised $<NOT:$<CONFIG:Debug>>)
  foreach(target ${S_LIBRARIES} ${S_EXECUTABLE})
    if(TARGET ${target})
      get_target_property(kind ${target} TYPE)
    endif()
    # In the Windows tree win32/ stands for the system's libraries: nothing to compile.
    if(TARGET ${target} AND NOT kind STREQUAL "INTERFACE_LIBRARY")
      target_compile_options(${target} PRIVATE $<${optimised}:-Os -ffunction-sections -fdata-sections>)
    endif()
  endforeach()
  if(TARGET ${S_EXECUTABLE})
    target_link_options(${S_EXECUTABLE} PRIVATE $<${optimised}:-Wl,--gc-sections>)
  endif()
endfunction()

# The installer and every library of ours it links, in either tree.
macro(ovelstra_build_installer_for_size)
  ovelstra_build_for_size(EXECUTABLE ovelstra_setup
    LIBRARIES win32 win32_windows zip engine toolkit toolkit_layout_reading toolkit_image_decoding toolkit_canvas
              system product fixed_wait wizard_core wizard_directory wizard_system_steps wizard)
endmacro()
