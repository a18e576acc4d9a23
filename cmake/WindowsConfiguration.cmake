# The Windows configuration (mingw-w64 cross build, see cmake/toolchains/). win32/ is not
# built: the targets `win32` and `win32_windows` stand for the system's own libraries, so
# the layers above link the real Win32 API under the names they use on Linux. A layer is
# built when the Windows builds of its third-party libraries are found; what is built and
# what is left out is named in one message.

# Each program is one file: a library found by path is a static archive, never the import
# library of a DLL that would have to travel beside it (zlib's libz.dll.a names zlib1.dll).
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

add_library(win32 INTERFACE)
target_include_directories(win32 INTERFACE ${PROJECT_SOURCE_DIR}/win32/include)
target_link_libraries(win32 INTERFACE advapi32 shell32 ole32 uuid)

add_library(win32_windows INTERFACE)
target_link_libraries(win32_windows INTERFACE win32 user32 gdi32)

# The toolkit's description of a window for assistive technology, which its Windows backend
# serves through IAccessible.
add_subdirectory(accessible_tree)

# pkg-config names of what each layer needs (the toolchain points pkg-config at the mingw
# tree only). The engine also needs zip/.
set(zip_packages zlib)
set(engine_packages libgcrypt)

# ovelstra_windows_missing(<variable> <package>...): the packages without a Windows build.
function(ovelstra_windows_missing variable)
  set(missing "")
  foreach(package ${ARGN})
    pkg_check_modules(windows_${package} QUIET ${package})
    if(NOT windows_${package}_FOUND)
      list(APPEND missing ${package})
    endif()
  endforeach()
  set(${variable} ${missing} PARENT_SCOPE)
endfunction()

ovelstra_windows_missing(zip_missing ${zip_packages})
ovelstra_windows_missing(engine_missing ${engine_packages})
if(NOT zip_missing)
  set(OVELSTRA_WINDOWS_ZIP ON)
endif()
if(NOT zip_missing AND NOT engine_missing)
  set(OVELSTRA_WINDOWS_ENGINE ON)
endif()

set(built "the `product`, `fixed_wait` and `install_status` libraries, the toolkit (layouts by XmlLite, images by WIC, text by DirectWrite)")
set(left_out "")
if(OVELSTRA_WINDOWS_ZIP)
  string(APPEND built ", zip/")
else()
  list(JOIN zip_missing ", " missing_text)
  list(APPEND left_out "zip/ (no Windows build of ${missing_text})")
endif()
if(OVELSTRA_WINDOWS_ENGINE)
  string(APPEND built ", the engine, tools/headless_install, the wizard and ovelstra_setup")
elseif(engine_missing)
  list(JOIN engine_missing ", " missing_text)
  list(APPEND left_out "the engine (no Windows build of ${missing_text})")
else()
  list(APPEND left_out "the engine (it needs zip/)")
endif()
list(APPEND left_out "the other tools" "the tests that need the stand-in or the host's tools while they run"
  "bench/ but for the Windows build's own figures (bench/wine)")
list(JOIN left_out "; " left_out_text)
message(NOTICE
  "Windows configuration (${OVELSTRA_FLAVOUR} flavour). Built: ${built}, system/, the wizard's core, the "
  "resources (windres), tools/windows_smoke, tools/demo's layout_probe, the demo product (its signed archive in the local flavour) and, under GoogleTest for Windows, the tests of what is built. "
  "Left out: ${left_out_text}.")

include(${CMAKE_CURRENT_LIST_DIR}/RelinkKit.cmake)
set(windows_layers engine system toolkit skin ui)
if(OVELSTRA_WINDOWS_ZIP)
  list(PREPEND windows_layers zip)
endif()
foreach(layer ${windows_layers})
  add_subdirectory(${layer})
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/BuildForSize.cmake)
ovelstra_build_installer_for_size()
include(${CMAKE_CURRENT_LIST_DIR}/WineTests.cmake)
add_subdirectory(tools/windows_smoke)
add_subdirectory(tools/demo_product)
add_subdirectory(tools/headless_install)
add_subdirectory(tools/demo)
if(BUILD_TESTING)
  add_subdirectory(tests)
endif()
option(OVELSTRA_BENCH "Build the benchmarks" ON)
if(OVELSTRA_BENCH)
  add_subdirectory(bench/wine)
endif()
