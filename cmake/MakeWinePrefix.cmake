# Makes the Wine prefix the Windows tests share, when the build tree has none yet:
#   cmake -DWINE=<wine64> -DPREFIX=<folder> -P MakeWinePrefix.cmake
# (WINEPREFIX and the other Wine settings come from the environment). The registry file
# that the Wine server writes when it stops marks a made prefix; a prefix that wine
# cannot make is removed and fails this run with wine's own output. A made prefix then
# gets the stand-in for the skin's font (wine_skin_font.reg), once: a marker file holding that
# file's hash says so, and a changed file is taken again.
set(font_marker ${PREFIX}/skin-font-substitute)
file(SHA256 ${CMAKE_CURRENT_LIST_DIR}/wine_skin_font.reg font_settings)
if(EXISTS ${font_marker})
  file(READ ${font_marker} taken_settings)
endif()
if(EXISTS ${PREFIX}/system.reg AND taken_settings STREQUAL font_settings)
  message(STATUS "Wine prefix ${PREFIX} is ready")
  return()
endif()
get_filename_component(wine_folder ${WINE} DIRECTORY)

function(stop_wine_server)
  execute_process(COMMAND ${wine_folder}/wineserver -w RESULT_VARIABLE wait_result
    OUTPUT_VARIABLE wait_output ERROR_VARIABLE wait_output)
  set(wait_result ${wait_result} PARENT_SCOPE)
  set(wait_output "${wait_output}" PARENT_SCOPE)
endfunction()

if(NOT EXISTS ${PREFIX}/system.reg)
  execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE boot_result
    OUTPUT_VARIABLE output ERROR_VARIABLE output)
  stop_wine_server()
  if(NOT boot_result EQUAL 0 OR NOT EXISTS ${PREFIX}/system.reg)
    file(REMOVE_RECURSE ${PREFIX})
    message(FATAL_ERROR "wine could not make its prefix ${PREFIX} (wineboot exit ${boot_result}, "
      "wineserver exit ${wait_result}):\n${output}${wait_output}")
  endif()
  message(STATUS "Wine prefix ${PREFIX} made")
endif()

execute_process(COMMAND ${WINE} reg import Z:${CMAKE_CURRENT_LIST_DIR}/wine_skin_font.reg
  RESULT_VARIABLE import_result OUTPUT_VARIABLE output ERROR_VARIABLE output)
stop_wine_server()
if(NOT import_result EQUAL 0)
  message(FATAL_ERROR "wine could not take the skin's font substitute into ${PREFIX} "
    "(reg exit ${import_result}):\n${output}${wait_output}")
endif()
file(WRITE ${font_marker} ${font_settings})
message(STATUS "Wine prefix ${PREFIX} has the skin's font substitute")
