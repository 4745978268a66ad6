# Run by cpack before it makes the package: the package is Section games and
# must hold Debian's layout for games, which only the package preset's
# configure gives. A package made from another build folder stops here.
if(NOT CPACK_PYRELUX_LAYOUT STREQUAL "games;lib/games/pyrelux;share/games/pyrelux")
  string(REPLACE ";" ", " layout "${CPACK_PYRELUX_LAYOUT}")
  message(FATAL_ERROR "This build folder installs into ${layout}, not Debian's layout "
                      "for games: make the package from 'cmake --preset package' (build-package/)")
endif()
