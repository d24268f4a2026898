# zdn_embed_asset(<target> <input> <symbol> <header> [NAMESPACE ns])
# Turns a binary file into a header with an inline constexpr std::array, so the
# program carries its drawings without reading any file at run time.
function(zdn_embed_asset target input symbol header)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/generated/${header}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND embed_asset "${input}" "${out}" "${symbol}"
    DEPENDS embed_asset "${input}"
    COMMENT "Embedding ${header}"
    VERBATIM)
  target_sources(${target} PRIVATE "${out}")
  target_include_directories(${target} PUBLIC "${CMAKE_CURRENT_BINARY_DIR}/generated")
endfunction()
