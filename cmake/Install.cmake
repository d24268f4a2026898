# SPDX-License-Identifier: MIT
# What `cmake --install` puts where. The manual page goes compressed, and the documentation
# folder holds the licence as a Debian copyright file and the change log as changelog.gz,
# where Debian's tools and man look for them.
find_program(ZDN_GZIP gzip REQUIRED)
set(zdn_gzip_script ${CMAKE_CURRENT_LIST_DIR}/Gzip.cmake)

# zdn_gzip(<input> <output>): <output> is <input> compressed, without a name or time stamp,
# so that two builds of the same sources give the same bytes.
function(zdn_gzip input output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DGZIP=${ZDN_GZIP} -DINPUT=${input} -DOUTPUT=${output} -P
            ${zdn_gzip_script}
    DEPENDS ${input} ${zdn_gzip_script}
    VERBATIM)
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/DebianCopyright.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/DebianChangelog.cmake)
set(zdn_copyright ${PROJECT_BINARY_DIR}/copyright)
zdn_write_debian_copyright(${zdn_copyright})
zdn_write_debian_changelog(${PROJECT_BINARY_DIR}/changelog "${ZDN_MAINTAINER}")

zdn_gzip(${PROJECT_BINARY_DIR}/changelog ${PROJECT_BINARY_DIR}/changelog.gz)
add_custom_target(zdn_documents ALL DEPENDS ${PROJECT_BINARY_DIR}/changelog.gz)

# The manual page's options come from the program's own tables, which write_manual_page
# links; the web page's build has no manual page.
if(NOT EMSCRIPTEN)
  add_custom_command(
    OUTPUT ${ZDN_MANUAL_PAGE}
    COMMAND write_manual_page ${ZDN_MANUAL_PAGE_SOURCE} ${ZDN_MANUAL_PAGE}
    DEPENDS write_manual_page ${ZDN_MANUAL_PAGE_SOURCE}
    COMMENT "Writing the manual page"
    VERBATIM)
  zdn_gzip(${ZDN_MANUAL_PAGE} ${ZDN_MANUAL_PAGE}.gz)
  add_custom_target(zdn_manual_page ALL DEPENDS ${ZDN_MANUAL_PAGE}.gz)
  install(FILES ${ZDN_MANUAL_PAGE}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/assets/zdnapp.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/assets/zdnapp.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${zdn_copyright} ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
