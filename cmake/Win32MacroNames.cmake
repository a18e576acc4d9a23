# Forces cmake/win32_macro_names.h into every compile of the targets made in the given
# folders, so that a name Windows headers #define (DrawText, CreateWindow, ...) fails to
# compile on Linux as well. Not for a Windows build: there the real macros are in force.
function(ovelstra_forbid_win32_macro_names)
  set(header ${PROJECT_SOURCE_DIR}/cmake/win32_macro_names.h)
  foreach(folder IN LISTS ARGN)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        target_compile_options(${target} PRIVATE "SHELL:-include ${header}")
      endif()
    endforeach()
  endforeach()
endfunction()
