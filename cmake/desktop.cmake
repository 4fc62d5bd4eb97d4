# Desktop integration: the menu entry, the icon in three sizes and the manual
# page, installed beside the program.

add_executable(make_app_icon ${CMAKE_SOURCE_DIR}/tools/make_app_icon.cpp)
target_link_libraries(make_app_icon PRIVATE PNG::PNG)

set(PELMORA_APP_ICONS)
foreach(size 48 128 256)
  set(icon ${CMAKE_BINARY_DIR}/icons/${size}/pelmora.png)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}
    COMMAND make_app_icon ${size} ${icon}
    DEPENDS make_app_icon
    COMMENT "Drawing the ${size} x ${size} program icon")
  list(APPEND PELMORA_APP_ICONS ${icon})
  install(FILES ${icon}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(app_icons ALL DEPENDS ${PELMORA_APP_ICONS})

install(FILES ${CMAKE_SOURCE_DIR}/data/pelmora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/pelmora.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
