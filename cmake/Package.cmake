# The Debian package: `cpack -G DEB` in the build directory makes wavedeck_<version>-1_<arch>.deb.
# Library dependencies come from dpkg-shlibdeps; binaries are stripped as Debian expects.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wavedeck)
set(CPACK_PACKAGE_VENDOR "ZYN Zidovoziv")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ZYN Zidovoziv <wavedeck@zyn.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front panel for RA300 and Radio-Track FM radio cards")
set(CPACK_PACKAGE_DESCRIPTION
    "WAVEDECK turns a PC's ISA FM radio card (RA300 and Radio-Track cards) into a
radio with a front panel on the screen: tuning in coarse and fine steps,
scanning, sixteen presets, volume, mute, a stereo lamp, a clock and a daily
alarm. The panel docks to the top or bottom edge of the desktop, can hide
itself there, or floats with an icon in the notification area.

Without a card it drives a built-in simulated card.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${WAVEDECK_PRODUCT_URL})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The panel's pixel layout is drawn for Liberation Sans metrics.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(WD_DEB_DEPENDS)
if(TARGET wd_platform_shell_x11 OR TARGET wd_platform_shell_wayland)
    # The X11 and Wayland shells use Qt's private API (Qt6::GuiPrivate), which holds only for the
    # exact Qt release it was built against; Debian's Qt names that release as qt6-base-abi.
    list(APPEND WD_DEB_DEPENDS "qt6-base-abi (= ${Qt6_VERSION})")
endif()
if(TARGET wd_platform_shell_wayland)
    # Qt's Wayland platform: with it Qt picks Wayland wherever WAYLAND_DISPLAY is set, without it
    # XWayland, so a package that left it to chance would dock on one desktop and not another.
    list(APPEND WD_DEB_DEPENDS qt6-wayland)
endif()
if(TARGET wavedeck-port)
    # postinst gives the port helper its capability with setcap.
    list(APPEND WD_DEB_DEPENDS libcap2-bin)
endif()
list(JOIN WD_DEB_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/data/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(WAVEDECK_DEB_VERSION ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})
configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog.Debian.in
    ${CMAKE_BINARY_DIR}/debian/changelog.Debian @ONLY)
set(WAVEDECK_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/debian/changelog.Debian.gz)
add_custom_command(OUTPUT ${WAVEDECK_CHANGELOG_GZ}
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/debian/changelog.Debian
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.Debian
    VERBATIM)
add_custom_target(wavedeck-changelog ALL DEPENDS ${WAVEDECK_CHANGELOG_GZ})
install(FILES ${WAVEDECK_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wavedeck)

include(CPack)
