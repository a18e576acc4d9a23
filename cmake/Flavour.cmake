# Endpoint hosts and trust anchors are compiled in. The release flavour names the
# maker's hosts; the local flavour points the same code at tools/local_services.
set(OVELSTRA_FLAVOUR "release" CACHE STRING "release or local")
set_property(CACHE OVELSTRA_FLAVOUR PROPERTY STRINGS release local)

set(OVELSTRA_LOCAL_DIR ${CMAKE_BINARY_DIR}/local-services CACHE PATH
    "Where the local flavour keeps its CA, server certificate and signing keys")

if(OVELSTRA_FLAVOUR STREQUAL "local")
  include(${CMAKE_CURRENT_LIST_DIR}/LocalTrust.cmake)
  # Wine matches a certificate's names by DNS name only: Windows programs name every
  # local host that has a port of its own.
  if(WIN32)
    set(loopback_name "localhost")
  else()
    set(loopback_name "127.0.0.1")
  endif()
  set(default_version_host "${loopback_name}:18001")
  set(default_report_host  "localhost:18443")
  set(default_mirror1_host "${loopback_name}:18002")
  set(default_mirror2_host "localhost:18003")
  set(default_mirror3_addr "127.0.0.3")
  set(default_web_host     "localhost:18443")
  set(default_ca_bundle    "${OVELSTRA_LOCAL_DIR}/ca.pem")
  set(default_signing_key  "${OVELSTRA_LOCAL_SIGNING_KEY}")
else()
  set(default_version_host "version.harnwick.example")
  set(default_report_host  "report.harnwick.example")
  set(default_mirror1_host "dl1.harnwick.example")
  set(default_mirror2_host "dl2.harnwick.example")
  set(default_mirror3_addr "192.0.2.80")
  set(default_web_host     "www.harnwick.example")
  set(default_ca_bundle    "")
  set(default_signing_key  "RWT+F7nvTe/UZ9eQQdodfyHpxkMmy7KAb1SbDwtlrBE7pgqCnOIeF2uk")
endif()

# The endpoints are cache entries, which a later configure keeps: a tree that changes its
# flavour (or whose flavour they were made for is not recorded) takes the new flavour's,
# replacing endpoints given on the same command line too.
set(endpoint_variables OVELSTRA_VERSION_HOST OVELSTRA_REPORT_HOST OVELSTRA_MIRROR1_HOST OVELSTRA_MIRROR2_HOST
    OVELSTRA_MIRROR3_ADDR OVELSTRA_WEB_HOST OVELSTRA_CA_BUNDLE OVELSTRA_SIGNING_KEY)
if(NOT "${OVELSTRA_ENDPOINTS_FLAVOUR}" STREQUAL "${OVELSTRA_FLAVOUR}")
  foreach(variable ${endpoint_variables})
    unset(${variable} CACHE)
  endforeach()
endif()
set(OVELSTRA_ENDPOINTS_FLAVOUR "${OVELSTRA_FLAVOUR}" CACHE INTERNAL "The flavour the cached endpoints belong to")

set(OVELSTRA_VERSION_HOST "${default_version_host}" CACHE STRING "Version service host[:port]")
set(OVELSTRA_REPORT_HOST  "${default_report_host}"  CACHE STRING "Report service host[:port]")
set(OVELSTRA_MIRROR1_HOST "${default_mirror1_host}" CACHE STRING "Primary download mirror host[:port]")
set(OVELSTRA_MIRROR2_HOST "${default_mirror2_host}" CACHE STRING "Second download mirror host[:port]")
set(OVELSTRA_MIRROR3_ADDR "${default_mirror3_addr}" CACHE STRING "Third download mirror, IPv4 address (port 8000)")
set(OVELSTRA_WEB_HOST     "${default_web_host}"     CACHE STRING "Maker web site host[:port]")
set(OVELSTRA_CA_BUNDLE    "${default_ca_bundle}"    CACHE STRING "CA bundle for HTTPS; empty uses the system store")
set(OVELSTRA_SIGNING_KEY  "${default_signing_key}"  CACHE STRING "Archive signing public key (base64 line of a minisign .pub)")

# A download larger than this is refused as a transport failure.
set(OVELSTRA_MAX_ARCHIVE_BYTES "2147483648" CACHE STRING "Largest product archive the installer downloads, in bytes")
