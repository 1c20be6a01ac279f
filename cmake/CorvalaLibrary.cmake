# corvala_library(<folder> DEPS <targets...>)
# Builds every .cpp under <folder>/ into the static library corvala_<folder>
# (an interface library while the folder has no sources yet). Headers are
# included from the repository root: #include "calendar/JulianDate.h".
# A folder may add per-file settings in <folder>/extra.cmake. EXCLUDE names
# subfolders that are libraries of their own (platform/gtk).
function(corvala_library folder)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  set(target corvala_${folder})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/${folder}/*.cpp")
  foreach(excluded ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "^${CMAKE_SOURCE_DIR}/${folder}/${excluded}/")
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    target_compile_definitions(${target} PUBLIC
      CORVALA_SOURCE_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources"
      CORVALA_APP_GROUP_TEAM="${CORVALA_APP_GROUP_TEAM}"
      CORVALA_APP_GROUP="${CORVALA_APP_GROUP}")
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE "${CMAKE_SOURCE_DIR}")
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    target_compile_definitions(${target} INTERFACE
      CORVALA_SOURCE_RESOURCES_DIR="${CMAKE_SOURCE_DIR}/resources"
      CORVALA_APP_GROUP_TEAM="${CORVALA_APP_GROUP_TEAM}"
      CORVALA_APP_GROUP="${CORVALA_APP_GROUP}")
  endif()
  if(EXISTS "${CMAKE_SOURCE_DIR}/${folder}/extra.cmake")
    include("${CMAKE_SOURCE_DIR}/${folder}/extra.cmake")
  endif()
endfunction()
