# What `cmake --install BUILD --prefix P` puts where: the five programs in
# P/bin, the manual pages in P/share/man/man1, the README, CONTRIBUTING.md,
# the docs/ pages and the example (the sprites, PCX and PNG, and the answer
# script, not an archive built from them) in P/share/doc/celbind.
include(GNUInstallDirs)

install(TARGETS celbind celbind-inspect celbind-script celbind-studio celbind-mkpcx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The pages are written by hand in roff; the build only puts the project's
# version into them and compresses them, as Debian ships manual pages.
set(CELBIND_MAN_PAGES celbind.1 celbind-inspect.1 celbind-script.1 celbind-studio.1)
set(compressed_pages)
foreach(page ${CELBIND_MAN_PAGES})
  set(source ${PROJECT_SOURCE_DIR}/man/${page}.in)
  set(page_file ${PROJECT_BINARY_DIR}/man/${page})
  configure_file(${source} ${page_file} @ONLY)
  add_custom_command(OUTPUT ${page_file}.gz
                     COMMAND gzip -9 -n -f -k ${page_file}
                     DEPENDS ${page_file}
                     COMMENT "Compressing manual page ${page}")
  list(APPEND compressed_pages ${page_file}.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${compressed_pages})
install(FILES ${compressed_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CONTRIBUTING.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Debian's copyright file: the programs' licence and every library's.
install(FILES ${PROJECT_SOURCE_DIR}/cmake/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The reference pages the README links to, with the viewer's picture one of
# them shows, at the same places relative to the README as in the sources.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs
        FILES_MATCHING PATTERN "*.md")
install(FILES ${PROJECT_SOURCE_DIR}/viewer/screenshot.png DESTINATION ${CMAKE_INSTALL_DOCDIR}/viewer)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples
        FILES_MATCHING PATTERN "*.pcx" PATTERN "*.png" PATTERN "*.gif" PATTERN "answers.txt")

# The viewer page without an archive: it opens any archive chosen or dropped.
install(FILES ${PROJECT_BINARY_DIR}/viewer/viewer.html DESTINATION ${CMAKE_INSTALL_DATADIR}/celbind)
