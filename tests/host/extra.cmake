# The host program's own helpers are not in a library; their unit test
# compiles them in.
if(TARGET host_HostTextTest)
  target_sources(host_HostTextTest PRIVATE
    "${CMAKE_SOURCE_DIR}/host/TimeText.cpp"
    "${CMAKE_SOURCE_DIR}/host/Json.cpp"
    "${CMAKE_SOURCE_DIR}/host/Messages.cpp"
    "${CMAKE_SOURCE_DIR}/host/SearchGaveUp.cpp")
endif()

# The tests read the program's --json output with nlohmann-json.
find_package(nlohmann_json 3 REQUIRED)
file(GLOB _corvala_host_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*Test.cpp")
foreach(_file ${_corvala_host_tests})
  get_filename_component(_name "${_file}" NAME_WE)
  if(TARGET host_${_name})
    target_link_libraries(host_${_name} PRIVATE nlohmann_json::nlohmann_json)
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

# wait's loop runs on a simulated clock in-process.
if(TARGET host_HostWaitTest)
  target_sources(host_HostWaitTest PRIVATE
    "${CMAKE_SOURCE_DIR}/host/WaitLoop.cpp"
    "${CMAKE_SOURCE_DIR}/host/SkyEventNames.cpp"
    "${CMAKE_SOURCE_DIR}/host/SearchGaveUp.cpp"
    "${CMAKE_SOURCE_DIR}/host/Json.cpp"
    "${CMAKE_SOURCE_DIR}/host/Options.cpp"
    "${CMAKE_SOURCE_DIR}/host/LocationTimeZone.cpp"
    "${CMAKE_SOURCE_DIR}/host/TimeText.cpp"
    "${CMAKE_SOURCE_DIR}/host/Messages.cpp")
endif()

# The search for named events runs in-process with a budget too small.
if(TARGET host_HostEventSearchGaveUpTest)
  target_sources(host_HostEventSearchGaveUpTest PRIVATE
    "${CMAKE_SOURCE_DIR}/host/SkyEventNames.cpp"
    "${CMAKE_SOURCE_DIR}/host/Options.cpp"
    "${CMAKE_SOURCE_DIR}/host/LocationTimeZone.cpp"
    "${CMAKE_SOURCE_DIR}/host/TimeText.cpp"
    "${CMAKE_SOURCE_DIR}/host/Messages.cpp")
endif()

# The desktop window's tests run the window's program, and the schedule of
# its drawings runs in-process on a simulated clock.
if(TARGET host_HostDesktopWindowTest)
  target_compile_definitions(host_HostDesktopWindowTest PRIVATE CORVALA_DESKTOP_EXE="$<TARGET_FILE:corvala-desktop>")
  add_dependencies(host_HostDesktopWindowTest corvala-desktop)
endif()
if(TARGET host_HostRedrawScheduleTest)
  target_sources(host_HostRedrawScheduleTest PRIVATE
    "${CMAKE_SOURCE_DIR}/host/desktop/RedrawSchedule.cpp"
    "${CMAKE_SOURCE_DIR}/host/TimeText.cpp")
endif()

# bar --follow's loop runs on a simulated clock in-process.
if(TARGET host_HostBarFollowTest)
  target_sources(host_HostBarFollowTest PRIVATE "${CMAKE_SOURCE_DIR}/host/BarFollow.cpp")
endif()

# The calendar-file test parses the files the program writes with libical
# itself (the program opens it only when it writes one).
if(TARGET host_HostCalendarFileTest)
  target_link_libraries(host_HostCalendarFileTest PRIVATE PkgConfig::LIBICAL)
endif()
