# The installer is downloaded before anything else, so its own code is built for size. Its
# time goes into libcurl, OpenSSL, zlib, libdeflate, cairo and the disk, not into this glue.
# Debug builds keep -O0 so that the sanitizer builds stay debuggable.
function(ovelstra_build_for_size)
  cmake_parse_arguments(S "" "EXECUTABLE" "LIBRARIES" ${ARGN})
  set(optimised $<NOT:$<CONFIG:Debug>>)
  foreach(target ${S_LIBRARIES} ${S_EXECUTABLE})
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE $<${optimised}:-Os -ffunction-sections -fdata-sections>)
    endif()
  endforeach()
  if(TARGET ${S_EXECUTABLE})
    target_link_options(${S_EXECUTABLE} PRIVATE $<${optimised}:-Wl,--gc-sections>)
  endif()
endfunction()
