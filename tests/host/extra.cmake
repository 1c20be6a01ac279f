# What every host test shares, compiled once: running the program and
# reading its output (HostRunner.cpp), and a precompiled header of
# GoogleTest and nlohmann-json (the tests read the program's --json output
# with it), which each host test reuses instead of compiling both again.
find_package(nlohmann_json 3 REQUIRED)
add_library(corvala_host_test_support STATIC "${CMAKE_CURRENT_LIST_DIR}/HostRunner.cpp")
target_link_libraries(corvala_host_test_support PUBLIC corvala_host GTest::gtest nlohmann_json::nlohmann_json)
# The same definitions as the tests': their compilations reuse its header.
target_compile_definitions(corvala_host_test_support PUBLIC
  CORVALA_TEST_DATA_DIR="${CORVALA_TEST_DATA_DIR}"
  CORVALA_TEST_SOURCE_DIR="${CMAKE_CURRENT_LIST_DIR}"
  CORVALA_BINARY_DIR="${CMAKE_BINARY_DIR}"
  CORVALA_HOST_EXE="$<TARGET_FILE:corvala-widget>")
# Under ccache (CMAKE_CXX_COMPILER_LAUNCHER) the tests are compiled without
# it: ccache cannot cache a compilation that reads a precompiled header
# (GCC writes a different one each time), and its cached objects are
# faster still.
get_target_property(_corvala_launcher corvala_host_test_support CXX_COMPILER_LAUNCHER)
if(_corvala_launcher MATCHES "ccache")
  set(_corvala_host_pch OFF)
else()
  set(_corvala_host_pch ON)
  target_precompile_headers(corvala_host_test_support PRIVATE <gtest/gtest.h> <nlohmann/json.hpp>)
endif()
file(GLOB _corvala_host_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*Test.cpp")
foreach(_file ${_corvala_host_tests})
  get_filename_component(_name "${_file}" NAME_WE)
  if(TARGET host_${_name})
    target_link_libraries(host_${_name} PRIVATE corvala_host_test_support)
    if(_corvala_host_pch)
      target_precompile_headers(host_${_name} REUSE_FROM corvala_host_test_support)
    endif()
  endif()
endforeach()

# The version --version must print.
if(TARGET host_HostConventionsTest)
  target_compile_definitions(host_HostConventionsTest PRIVATE CORVALA_PROJECT_VERSION="${PROJECT_VERSION}")
endif()

# The install test installs from this build tree with this CMake, with
# nothing built but the program (which every test program depends on).
if(TARGET host_HostInstallTest)
  target_compile_definitions(host_HostInstallTest PRIVATE CORVALA_CMAKE_COMMAND="${CMAKE_COMMAND}"
                                                         CORVALA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                         CORVALA_DESKTOP_EXE="$<TARGET_FILE:corvala-desktop>")
  add_dependencies(host_HostInstallTest corvala-desktop)
endif()

# The scripts' test runs copies of scripts/ from the source tree.
if(TARGET host_HostScriptsTest)
  target_compile_definitions(host_HostScriptsTest PRIVATE CORVALA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()

# The desktop window's tests run the window's program, and the schedule of
# its drawings runs in-process on a simulated clock (the window's library).
if(TARGET host_HostDesktopWindowTest)
  target_compile_definitions(host_HostDesktopWindowTest PRIVATE CORVALA_DESKTOP_EXE="$<TARGET_FILE:corvala-desktop>")
  add_dependencies(host_HostDesktopWindowTest corvala-desktop)
endif()
if(TARGET host_HostRedrawScheduleTest)
  target_link_libraries(host_HostRedrawScheduleTest PRIVATE corvala_desktop)
endif()

# The calendar-file test parses the files the program writes with libical
# itself (the program opens it only when it writes one).
if(TARGET host_HostCalendarFileTest)
  target_link_libraries(host_HostCalendarFileTest PRIVATE PkgConfig::LIBICAL)
endif()
