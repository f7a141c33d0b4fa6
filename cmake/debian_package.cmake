# `cpack -G DEB` in the build folder makes celbind_VERSION_ARCH.deb of what
# the install rules put under /usr. Its Depends are worked out from the
# programs by dpkg-shlibdeps (Debian package dpkg-dev).
set(CELBIND_MAINTAINER "CelBind maintainers <maintainers@celbind.invalid>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME celbind)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${CELBIND_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sprite archive builder for PCX images")
# One paragraph, wrapped as a Debian control file wants its lines.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
       "celbind builds a sprite archive, one binary file holding a numbered"
       "sequence of sprites, each a PCX image with a group number, an image number"
       "and an axis point, from answers read line by line (typed, or an answer"
       "script redirected in). It can make the archive smaller by linking"
       "duplicate files, leaving out repeated palettes and cropping images to"
       "their non-zero pixels. celbind-inspect lists, verifies and extracts such"
       "archives, celbind-script makes answer scripts from a folder of frames and"
       "checks them before a build, and celbind-mkpcx makes PCX test images.")
set(CPACK_STRIP_FILES ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)

include(CPack)
