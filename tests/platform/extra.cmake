# The program the bundle tests copy elsewhere and run, to see the resources
# directory it chooses from its own place.
if(TARGET platform_BundleTest)
  add_executable(platform_bundle_helper "${CMAKE_CURRENT_LIST_DIR}/BundleHelper.cpp")
  target_link_libraries(platform_bundle_helper PRIVATE corvala_platform)
  target_compile_definitions(platform_BundleTest PRIVATE
    CORVALA_BUNDLE_HELPER="$<TARGET_FILE:platform_bundle_helper>")
  add_dependencies(platform_BundleTest platform_bundle_helper)
endif()

# The chart canvas's test draws on a Cairo surface of its own (the program
# opens Cairo only when it draws).
if(TARGET platform_ChartCanvasTest)
  target_link_libraries(platform_ChartCanvasTest PRIVATE PkgConfig::CAIRO)
endif()
