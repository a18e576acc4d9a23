# The local flavour trusts a CA and a signing key made on this machine, once per build tree.
execute_process(
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/../tools/make_local_trust.sh ${OVELSTRA_LOCAL_DIR}
  RESULT_VARIABLE trust_result)
if(NOT trust_result EQUAL 0)
  message(FATAL_ERROR "tools/make_local_trust.sh failed (${trust_result})")
endif()
file(STRINGS ${OVELSTRA_LOCAL_DIR}/signing.pub signing_lines)
list(GET signing_lines 1 OVELSTRA_LOCAL_SIGNING_KEY)
