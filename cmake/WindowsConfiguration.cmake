# The Windows configuration (mingw-w64 cross build, see cmake/toolchains/). win32/ is not
# built: the targets `win32` and `win32_windows` stand for the system's own libraries, so
# the layers above link the real Win32 API under the names they use on Linux. Layers whose
# third-party libraries have no Windows build here are left out, named in one message.

add_library(win32 INTERFACE)
target_include_directories(win32 INTERFACE ${PROJECT_SOURCE_DIR}/win32/include)
target_link_libraries(win32 INTERFACE advapi32 shell32 ole32 uuid)

add_library(win32_windows INTERFACE)
target_link_libraries(win32_windows INTERFACE win32 user32 gdi32)

# pkg-config names of what each left-out part needs; the toolchain points pkg-config at
# the mingw tree only.
set(third_party_packages libcurl openssl minizip zlib libdeflate pugixml cairo pangocairo gdk-pixbuf-2.0 fontconfig)
set(missing_packages "")
foreach(package ${third_party_packages})
  pkg_check_modules(windows_${package} QUIET ${package})
  if(NOT windows_${package}_FOUND)
    list(APPEND missing_packages ${package})
  endif()
endforeach()

if(missing_packages)
  list(JOIN missing_packages ", " missing_text)
  message(NOTICE
    "Windows configuration: no Windows build of ${missing_text} was found. Built: the "
    "`product`, `fixed_wait` and `install_status` libraries, system/, the wizard's core, the resources "
    "(windres), tools/windows_smoke and the differential tests of the files and registry parts and of system/. "
    "Left out: zip/, the engine, toolkit/, the wizard and ovelstra_setup, the other tools, the rest of tests/ and bench/.")
  set(OVELSTRA_THIRD_PARTY_FOR_WINDOWS OFF)
else()
  set(OVELSTRA_THIRD_PARTY_FOR_WINDOWS ON)
endif()

if(OVELSTRA_THIRD_PARTY_FOR_WINDOWS)
  set(windows_layers zip engine system toolkit skin ui)
else()
  set(windows_layers engine system skin ui)
endif()
foreach(layer ${windows_layers})
  add_subdirectory(${layer})
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/WineTests.cmake)
add_subdirectory(tools/windows_smoke)
add_subdirectory(tests/win32/files_differential)
add_subdirectory(tests/win32/registry_differential)
add_subdirectory(tests/system/differential)
