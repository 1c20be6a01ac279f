# The accuracy report that scripts/accuracy runs: a program, not a test.
if(NOT CORVALA_TEST_FILTER)
  add_executable(astro_RiseSetAccuracyReport "${CMAKE_CURRENT_LIST_DIR}/RiseSetAccuracyReport.cpp")
  target_link_libraries(astro_RiseSetAccuracyReport PRIVATE corvala_widget)
  target_compile_definitions(astro_RiseSetAccuracyReport PRIVATE CORVALA_TEST_DATA_DIR="${CORVALA_TEST_DATA_DIR}")
endif()
# The almanac's accuracy test takes the precise path's clock as the widget
# makes it (widget/PreciseClock.h).
if(TARGET astro_PreciseAlmanacAccuracyTest)
  target_link_libraries(astro_PreciseAlmanacAccuracyTest PRIVATE corvala_widget)
endif()
if(TARGET astro_PlanetEventsAccuracyTest)
  target_link_libraries(astro_PlanetEventsAccuracyTest PRIVATE corvala_widget)
endif()
if(TARGET astro_SeasonsAndLunarCalendarTest)
  target_link_libraries(astro_SeasonsAndLunarCalendarTest PRIVATE corvala_widget)
endif()
