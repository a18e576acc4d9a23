# The local services for the Windows tree's tests. A Windows program can neither start
# the host's Python nor reach the stand-in's prefix, so CTest starts the services on the
# host before the first test that needs them (local_services_start) and stops them after
# the last (local_services_stop). They work in ${OVELSTRA_LOCAL_SERVICES_RUN}: the tests
# write the behaviour file and the served files and read the request log there, through
# Wine's drive Z: (tests/support/local_services_windows.cpp).
#
# HTTPS needs the local CA in the prefix's local-machine Root store, never in the host's:
# wine_root_store puts it there, with the foreign CA, which the machine then trusts but
# the installer does not carry.

# The HTTPS endpoint whose certificate the foreign CA signed.
set(OVELSTRA_FOREIGN_HOST "localhost:18444" CACHE STRING
    "host:port of the local services' HTTPS endpoint with the foreign CA's certificate (Windows tests)")

set(fixture_script ${PROJECT_SOURCE_DIR}/tests/support/local_services_fixture.py)
add_test(NAME local_services_start COMMAND ${Python3_EXECUTABLE} ${fixture_script} start
  ${OVELSTRA_LOCAL_SERVICES_RUN}
  --version ${OVELSTRA_VERSION_HOST} --report ${OVELSTRA_REPORT_HOST}
  --mirror1 ${OVELSTRA_MIRROR1_HOST} --mirror2 ${OVELSTRA_MIRROR2_HOST} --mirror3 ${OVELSTRA_MIRROR3_ADDR}:8000
  --cert ${OVELSTRA_LOCAL_DIR}/server.pem --key ${OVELSTRA_LOCAL_DIR}/server.key
  --foreign ${OVELSTRA_FOREIGN_HOST}
  --foreign-cert ${OVELSTRA_LOCAL_DIR}/foreign-server.pem --foreign-key ${OVELSTRA_LOCAL_DIR}/foreign-server.key)
set_tests_properties(local_services_start PROPERTIES FIXTURES_SETUP local_services TIMEOUT 60)
add_test(NAME local_services_stop COMMAND ${Python3_EXECUTABLE} ${fixture_script} stop ${OVELSTRA_LOCAL_SERVICES_RUN})
set_tests_properties(local_services_stop PROPERTIES FIXTURES_CLEANUP local_services TIMEOUT 60)

add_executable(trust_in_root_store ${PROJECT_SOURCE_DIR}/tests/support/trust_in_root_store_main.cpp)
target_link_libraries(trust_in_root_store PRIVATE win32 crypt32)
ovelstra_wine_path(local_ca ${OVELSTRA_LOCAL_DIR}/ca.pem)
ovelstra_wine_path(foreign_ca ${OVELSTRA_LOCAL_DIR}/foreign-ca.pem)
add_test(NAME wine_root_store COMMAND trust_in_root_store ${local_ca} ${foreign_ca})
set_tests_properties(wine_root_store PROPERTIES FIXTURES_SETUP wine_root_store FIXTURES_REQUIRED wine_prefix
  TIMEOUT 120 ENVIRONMENT "${OVELSTRA_WINE_ENVIRONMENT}")
