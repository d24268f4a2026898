# SPDX-License-Identifier: MIT
# The Debian package CPack makes of the installed files (`cpack` in the build folder).
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
# One string: lines of the long description that CMake joined as a list would begin with ";".
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "Shows the group's logo on an emulated VGA screen, asks the questionnaire of the\n"
       "role the applicant picks and writes the application file to upload to the\n"
       "group's boards. Runs in a window, in a terminal, or headless.")
set(CPACK_PACKAGE_CONTACT "${ZDN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The dependencies are the library packages of what the program links, as dpkg-shlibdeps
# finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
