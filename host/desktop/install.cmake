# Installing the desktop window: the program, its application entry, its
# autostart entry, its icon in the hicolor theme and its manual page.
#
# The autostart entry goes where the session manager of the prefix looks:
# /etc/xdg/autostart for /usr, ~/.config/autostart ($XDG_CONFIG_HOME) for a
# user's install into ~/.local, <prefix>/etc/xdg/autostart otherwise. The
# entries name the installed program, so they are written at install time,
# as the user service is.
install(TARGETS corvala-desktop RUNTIME DESTINATION bin)
install(FILES "${CMAKE_CURRENT_SOURCE_DIR}/desktop/share/corvala-desktop.svg"
        DESTINATION share/icons/hicolor/scalable/apps)
install(CODE "
  set(CORVALA_DESKTOP_PROGRAM \"\${CMAKE_INSTALL_PREFIX}/bin/corvala-desktop\")
  set(corvala_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(corvala_entry \"\${corvala_root}/share/applications/corvala-desktop.desktop\")
  configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/desktop/share/corvala-desktop.desktop.in\" \"\${corvala_entry}\" @ONLY)
  message(STATUS \"Installing: \${corvala_entry}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${corvala_entry}\")

  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(corvala_autostart \"\$ENV{DESTDIR}/etc/xdg/autostart\")
  elseif(DEFINED ENV{HOME} AND CMAKE_INSTALL_PREFIX STREQUAL \"\$ENV{HOME}/.local\")
    if(DEFINED ENV{XDG_CONFIG_HOME} AND NOT \"\$ENV{XDG_CONFIG_HOME}\" STREQUAL \"\")
      set(corvala_autostart \"\$ENV{DESTDIR}\$ENV{XDG_CONFIG_HOME}/autostart\")
    else()
      set(corvala_autostart \"\$ENV{DESTDIR}\$ENV{HOME}/.config/autostart\")
    endif()
  else()
    set(corvala_autostart \"\${corvala_root}/etc/xdg/autostart\")
  endif()
  configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/desktop/share/corvala-desktop-autostart.desktop.in\"
                 \"\${corvala_autostart}/corvala-desktop.desktop\" @ONLY)
  message(STATUS \"Installing: \${corvala_autostart}/corvala-desktop.desktop\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${corvala_autostart}/corvala-desktop.desktop\")

  set(corvala_program \"$<TARGET_FILE:corvala-desktop>\")
  foreach(corvala_size 16 22 24 32 48 64 128 256)
    set(corvala_icon \"\${corvala_root}/share/icons/hicolor/\${corvala_size}x\${corvala_size}/apps/corvala-desktop.png\")
    get_filename_component(corvala_icon_dir \"\${corvala_icon}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${corvala_icon_dir}\")
    execute_process(COMMAND \"\${corvala_program}\" --icon \${corvala_size} OUTPUT_FILE \"\${corvala_icon}\"
                    RESULT_VARIABLE corvala_status)
    if(corvala_status)
      message(FATAL_ERROR \"cannot draw the icon \${corvala_icon} (\${corvala_status})\")
    endif()
    message(STATUS \"Installing: \${corvala_icon}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${corvala_icon}\")
  endforeach()

  set(corvala_page \"\${corvala_root}/share/man/man1/corvala-desktop.1\")
  file(MAKE_DIRECTORY \"\${corvala_root}/share/man/man1\")
  execute_process(COMMAND sh \"${PROJECT_SOURCE_DIR}/cmake/help-to-man.sh\" \"\${corvala_program}\"
                          \"${PROJECT_VERSION}\" \"\${corvala_page}\" RESULT_VARIABLE corvala_status)
  if(corvala_status)
    message(FATAL_ERROR \"cannot write the manual page \${corvala_page} (\${corvala_status})\")
  endif()
  message(STATUS \"Installing: \${corvala_page}\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${corvala_page}\")
")
