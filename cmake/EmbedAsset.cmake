# SPDX-License-Identifier: MIT
# zdn_embed_asset(<target> <input> <symbol> <header>)
# Turns a binary file into a header with an inline constexpr std::array, so the
# program carries its drawings without reading any file at run time. <header> may name a
# folder (program/picture/title_picture.h); the command makes it, as not every generator does.
function(zdn_embed_asset target input symbol header)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/${header}")
  get_filename_component(out_folder "${out}" DIRECTORY)
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${out_folder}"
    COMMAND embed_asset "${input}" "${out}" "${symbol}"
    DEPENDS embed_asset "${input}"
    COMMENT "Embedding ${header}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/generated")
endfunction()
