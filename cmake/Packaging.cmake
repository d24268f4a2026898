# What `cmake --install` puts where, and the Debian package CPack makes of it.
install(FILES ${PROJECT_SOURCE_DIR}/docs/zdnapp.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/assets/zdnapp.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
if(EXISTS ${PROJECT_SOURCE_DIR}/assets/zdnapp.png)
  install(FILES ${PROJECT_SOURCE_DIR}/assets/zdnapp.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zdnapp")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "application generator of the ZaRDoNi bulletin-board group")
set(CPACK_PACKAGE_DESCRIPTION
    "Shows the group's logo on an emulated VGA screen, asks the questionnaire of the role the\n"
    "applicant picks and writes the application file to upload to the group's boards. Runs\n"
    "in a window, in a terminal, or headless.")
set(CPACK_PACKAGE_CONTACT "ZaRDoNi <apply@zardoni.example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The dependencies are the library packages of what the program links, as dpkg-shlibdeps
# finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
