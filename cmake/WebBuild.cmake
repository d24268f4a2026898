# SPDX-License-Identifier: MIT
# The build for a web page (emcmake): zdnapp.js, zdnapp.wasm and index.html. The program ends
# by exceptions, so they are compiled in; the build-time tools run under node with the host's
# own file system.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(ZDN_NODE_TOOL_OPTIONS -sNODERAWFS=1 -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0
                          -sEXIT_RUNTIME=1)
