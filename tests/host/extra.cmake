# The host program's own helpers are not in a library; their unit test
# compiles them in.
if(TARGET host_HostTextTest)
  target_sources(host_HostTextTest PRIVATE
    "${CMAKE_SOURCE_DIR}/host/TimeText.cpp"
    "${CMAKE_SOURCE_DIR}/host/Json.cpp")
endif()
