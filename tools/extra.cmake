# Rewrites the Moon's artwork in the source tree (resources/images); the
# committed files must equal what this produces.
if(TARGET generate_artwork)
  add_custom_target(regenerate_artwork
    COMMAND generate_artwork "${CMAKE_SOURCE_DIR}/resources/images"
    DEPENDS generate_artwork
    COMMENT "Rendering the Moon's artwork into resources/images"
    VERBATIM)
endif()
