# The series evaluator's inner loop is the hot path of the whole widget: give
# that one file OpenMP SIMD and fast maths so that its cosine loop calls
# glibc's vector cos (libmvec). Fast maths stays confined to that file.
set_source_files_properties("${CMAKE_SOURCE_DIR}/astro/vsop/VSOPTermSum.cpp"
  PROPERTIES COMPILE_OPTIONS "-fopenmp-simd;-ffast-math")
if(TARGET corvala_astro)
  get_target_property(_corvala_astro_type corvala_astro TYPE)
  if(NOT _corvala_astro_type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(corvala_astro PUBLIC mvec m)
  endif()
endif()
