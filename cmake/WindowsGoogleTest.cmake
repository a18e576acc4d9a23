# GoogleTest for the Windows configuration: Debian ships its sources, not a mingw build,
# so the tree builds them with its own toolchain, static, as GTest::gtest and
# GTest::gtest_main (the names the Linux tree gets from find_package).
set(OVELSTRA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
if(NOT EXISTS ${OVELSTRA_GOOGLETEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "The Windows tests need GoogleTest's sources in ${OVELSTRA_GOOGLETEST_SOURCE} "
    "(Debian's googletest package)")
endif()
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${OVELSTRA_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
