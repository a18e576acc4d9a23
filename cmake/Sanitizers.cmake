# OVELSTRA_SANITIZE: empty, "address;undefined" or "thread".
set(OVELSTRA_SANITIZE "" CACHE STRING "Sanitizers to build with (address;undefined, or thread)")
if(OVELSTRA_SANITIZE)
  list(JOIN OVELSTRA_SANITIZE "," sanitizers)
  add_compile_options(-fsanitize=${sanitizers} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${sanitizers})
endif()
