# SPDX-License-Identifier: MIT
# The one version of zdnapp is the project's; the program's --version and the manual page are
# made from it when configuring, the package takes it from CPack.
configure_file(${CMAKE_CURRENT_LIST_DIR}/templates/zdnapp_version.h.in
               ${PROJECT_BINARY_DIR}/generated/version/zdnapp_version.h @ONLY)
add_library(zdn_version INTERFACE)
target_include_directories(zdn_version INTERFACE ${PROJECT_BINARY_DIR}/generated/version)

# The manual page's source carries @PROJECT_VERSION@ where the version goes; the build then
# puts in the options (Install.cmake).
set(ZDN_MANUAL_PAGE_SOURCE ${PROJECT_BINARY_DIR}/zdnapp.1.in)
set(ZDN_MANUAL_PAGE ${PROJECT_BINARY_DIR}/zdnapp.1)
configure_file(${PROJECT_SOURCE_DIR}/docs/zdnapp.1 ${ZDN_MANUAL_PAGE_SOURCE} @ONLY)
