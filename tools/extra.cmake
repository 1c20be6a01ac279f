# Rewrites the Moon's artwork in the source tree (resources/images) from
# the albedo map kept beside the generators; the committed files must hold
# the pixels this produces.
set(CORVALA_MOON_ALBEDO_MAP "${CMAKE_SOURCE_DIR}/tools/data/moon_albedo.png")
if(TARGET generate_artwork)
  target_compile_definitions(generate_artwork PRIVATE
    CORVALA_MOON_ALBEDO_MAP="${CORVALA_MOON_ALBEDO_MAP}")
  add_custom_target(regenerate_artwork
    COMMAND generate_artwork "${CMAKE_SOURCE_DIR}/resources/images" "${CORVALA_MOON_ALBEDO_MAP}"
    DEPENDS generate_artwork "${CORVALA_MOON_ALBEDO_MAP}"
    COMMENT "Rendering the Moon's artwork into resources/images"
    VERBATIM)
endif()
