# The accuracy report that scripts/accuracy runs: a program, not a test.
if(NOT CORVALA_TEST_FILTER)
  add_executable(astro_RiseSetAccuracyReport "${CMAKE_CURRENT_LIST_DIR}/RiseSetAccuracyReport.cpp")
  target_link_libraries(astro_RiseSetAccuracyReport PRIVATE corvala_widget)
  target_compile_definitions(astro_RiseSetAccuracyReport PRIVATE CORVALA_TEST_DATA_DIR="${CORVALA_TEST_DATA_DIR}")
endif()
# The accuracy tests take the precise path's clock as the widget makes it
# and orientation (widget/PreciseClock.h, widget/PreciseOrientation.h); the
# Moon's searches that give up take its lunar theory (widget/PreciseMoon.h).
foreach(test PreciseAlmanacAccuracyTest PlanetEventsAccuracyTest SeasonsAndLunarCalendarTest EclipseAccuracyTest
             MoonGrazingTest MoonSearchesGaveUpTest AltitudeCrossingsTest TopocentricPlaceTest)
  if(TARGET astro_${test})
    target_link_libraries(astro_${test} PRIVATE corvala_widget)
  endif()
endforeach()
