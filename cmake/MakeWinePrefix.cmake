# Makes the Wine prefix the Windows tests share, when the build tree has none yet:
#   cmake -DWINE=<wine64> -DPREFIX=<folder> -P MakeWinePrefix.cmake
# (WINEPREFIX and the other Wine settings come from the environment). The registry file
# that the Wine server writes when it stops marks a finished prefix; a prefix that wine
# cannot make is removed and fails this run with wine's own output.
if(EXISTS ${PREFIX}/system.reg)
  message(STATUS "Wine prefix ${PREFIX} is ready")
  return()
endif()
get_filename_component(wine_folder ${WINE} DIRECTORY)
execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE boot_result
  OUTPUT_VARIABLE output ERROR_VARIABLE output)
execute_process(COMMAND ${wine_folder}/wineserver -w RESULT_VARIABLE wait_result
  OUTPUT_VARIABLE wait_output ERROR_VARIABLE wait_output)
if(NOT boot_result EQUAL 0 OR NOT EXISTS ${PREFIX}/system.reg)
  file(REMOVE_RECURSE ${PREFIX})
  message(FATAL_ERROR "wine could not make its prefix ${PREFIX} (wineboot exit ${boot_result}, "
    "wineserver exit ${wait_result}):\n${output}${wait_output}")
endif()
message(STATUS "Wine prefix ${PREFIX} made")
