# Tests of Windows programs run under wine64 (the toolchain's emulator) without a display,
# all in one Wine prefix per build tree. The test wine_prefix makes it once (its first run
# costs far more than a test's); every Windows test requires it, so a wine that cannot
# make its prefix fails visibly instead of letting the tests pass or skip.
include_guard(GLOBAL)

set(OVELSTRA_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(OVELSTRA_WINE_ENVIRONMENT
  "WINEDEBUG=-all;WINEPREFIX=${OVELSTRA_WINE_PREFIX};WINEDLLOVERRIDES=mscoree,mshtml=;DISPLAY=")
# The folder the Windows tree's local services work in (see LocalServicesFixture.cmake).
set(OVELSTRA_LOCAL_SERVICES_RUN ${CMAKE_BINARY_DIR}/local-services-run)

# ovelstra_wine_path(<variable> <host path>): the host path as a Windows program under
# Wine names it, through the drive Z: that Wine maps to the host's root.
function(ovelstra_wine_path variable host_path)
  set(${variable} "Z:${host_path}" PARENT_SCOPE)
endfunction()

if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR)
  add_test(NAME wine_prefix COMMAND ${CMAKE_COMMAND} -DWINE=${CMAKE_CROSSCOMPILING_EMULATOR}
    -DPREFIX=${OVELSTRA_WINE_PREFIX} -P ${CMAKE_CURRENT_LIST_DIR}/MakeWinePrefix.cmake)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300
    ENVIRONMENT "${OVELSTRA_WINE_ENVIRONMENT}")
endif()
if(WIN32 AND CMAKE_CROSSCOMPILING_EMULATOR AND OVELSTRA_FLAVOUR STREQUAL "local")
  include(${CMAKE_CURRENT_LIST_DIR}/LocalServicesFixture.cmake)
endif()

# ovelstra_add_wine_test(<target> [LOCAL_SERVICES] [LABELS ...] [PROPERTIES ...]): runs the
# program target under wine64 in the shared prefix, or reports itself skipped where wine64
# is missing. LOCAL_SERVICES: the test talks to the local services, which the fixture of
# that name runs on the host, over HTTPS that trusts the local CA from the prefix's Root
# store; such tests take turns.
function(ovelstra_add_wine_test target)
  cmake_parse_arguments(T "LOCAL_SERVICES" "" "LABELS;PROPERTIES" ${ARGN})
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    set(fixtures wine_prefix)
    if(T_LOCAL_SERVICES)
      list(APPEND fixtures wine_root_store local_services)
    endif()
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED "${fixtures}"
      ENVIRONMENT "${OVELSTRA_WINE_ENVIRONMENT}" ${T_PROPERTIES})
    if(T_LOCAL_SERVICES)
      set_property(TEST ${target} APPEND PROPERTY RESOURCE_LOCK local_services)
    endif()
  else()
    add_test(NAME ${target} COMMAND ${CMAKE_COMMAND} -E echo "${target} skipped: wine64 is not installed")
    set_tests_properties(${target} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
  endif()
  if(T_LABELS)
    set_tests_properties(${target} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# ovelstra_add_differential_test(<target> LABEL <label> [RESOURCE_LOCKS ...] [PROPERTIES ...]):
# a table of cases built twice from one source. On Linux it runs against the stand-in in a
# prefix of its own; in the Windows tree it runs under wine64 as above. Locks and PROPERTIES
# apply on both sides.
function(ovelstra_add_differential_test target)
  cmake_parse_arguments(T "" "LABEL" "RESOURCE_LOCKS;PROPERTIES" ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(WIN32)
    ovelstra_add_wine_test(${target} LABELS ${T_LABEL} PROPERTIES ${T_PROPERTIES})
  else()
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES LABELS ${T_LABEL} TIMEOUT 60
      ENVIRONMENT "OVELSTRA_PREFIX=${CMAKE_CURRENT_BINARY_DIR}/prefix" ${T_PROPERTIES})
  endif()
  if(T_RESOURCE_LOCKS)
    set_property(TEST ${target} APPEND PROPERTY RESOURCE_LOCK ${T_RESOURCE_LOCKS})
  endif()
endfunction()
