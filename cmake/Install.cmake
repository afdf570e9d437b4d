# Where everything lands under the prefix: the freedesktop layout a desktop's menu and icon theme
# look in. The hicolor PNGs are rendered from the program's own icon drawing at build time.
include(GNUInstallDirs)

add_subdirectory(${CMAKE_SOURCE_DIR}/tools ${CMAKE_BINARY_DIR}/tools)

# Manual pages are installed compressed, without a timestamp so the package is reproducible.
set(WAVEDECK_MAN_GZ ${CMAKE_BINARY_DIR}/man/wavedeck.1.gz)
add_custom_command(OUTPUT ${WAVEDECK_MAN_GZ}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/data/wavedeck.1 ${CMAKE_BINARY_DIR}/man/wavedeck.1
    COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/man/wavedeck.1
    DEPENDS ${CMAKE_SOURCE_DIR}/data/wavedeck.1
    VERBATIM)
add_custom_target(wavedeck-manpage ALL DEPENDS ${WAVEDECK_MAN_GZ})

install(TARGETS wavedeck RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/data/wavedeck.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/data/org.zyn.wavedeck.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/data/icons/wavedeck.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN LISTS WAVEDECK_ICON_SIZES)
    install(FILES ${WAVEDECK_ICON_DIR}/${size}x${size}/apps/wavedeck.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${WAVEDECK_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wavedeck)
