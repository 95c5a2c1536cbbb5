# The game's one font: the CJK face cut down to every character the game can draw, which come
# from its sources and its shipped data (tools/web/font_subset.sh). OUTPUT ending in .woff2 is
# the page's, .ttf the window's.
function(ff_add_font_subset output)
  file(GLOB_RECURSE text_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/game/*.cpp ${PROJECT_SOURCE_DIR}/game/*.h
    ${PROJECT_SOURCE_DIR}/engine/*.cpp ${PROJECT_SOURCE_DIR}/engine/*.h
    ${PROJECT_SOURCE_DIR}/assets/*)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${PROJECT_SOURCE_DIR}/tools/web/font_subset.sh ${output} ${PROJECT_SOURCE_DIR}
    DEPENDS ${text_sources} ${PROJECT_SOURCE_DIR}/tools/web/font_subset.sh
    COMMENT "Making the font subset ${output}"
    VERBATIM)
endfunction()
