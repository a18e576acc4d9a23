# ovelstra_relink_kit(<target>): links the Windows program <target> through
# tools/relink_kit/collect_relink_kit.py, which leaves in relink-kit/<target> of the build
# folder what relinking it against another libgcrypt and libgpg-error takes: the program's
# own objects and static libraries and the link command. Their LGPL asks it of a program that
# links them statically (docs/windows.md).
function(ovelstra_relink_kit target)
  set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER
    ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/tools/relink_kit/collect_relink_kit.py
    ${CMAKE_BINARY_DIR}/relink-kit/${target} ${CMAKE_BINARY_DIR} gcrypt gpg-error --)
endfunction()
