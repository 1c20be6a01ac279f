# The second process of the settings-store tests.
add_executable(settings_defaults_helper "${CMAKE_CURRENT_LIST_DIR}/DefaultsHelper.cpp")
target_link_libraries(settings_defaults_helper PRIVATE corvala_platform)
foreach(t platform_UserDefaultsTest platform_UserDefaultsConcurrencyTest settings_ApplicationDefaultsTest)
  if(TARGET ${t})
    target_compile_definitions(${t} PRIVATE CORVALA_DEFAULTS_HELPER="$<TARGET_FILE:settings_defaults_helper>")
    add_dependencies(${t} settings_defaults_helper)
  endif()
endforeach()
