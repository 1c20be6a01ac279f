# The label lets go of the font configuration at exit (fontconfig's FcFini),
# so fontconfig is linked directly, not only through Pango.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(corvala_platform PUBLIC PkgConfig::FONTCONFIG)
