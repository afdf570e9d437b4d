# The program's texts in other languages: each translations/wavedeck_<lang>.ts is compiled by
# lrelease into build/translations/wavedeck_<lang>.qm, where the program in the build tree finds
# it, and installed to share/wavedeck/translations. `ninja wavedeck-lupdate` brings the .ts files
# up to date with the texts in src/. The tools come from qt6-l10n-tools alone: Qt's CMake
# functions for them would need the whole of qt6-tools-dev (Designer and Help with it).
include(GNUInstallDirs)
find_program(WAVEDECK_LRELEASE lrelease HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}
    /usr/lib/qt6/bin REQUIRED NO_DEFAULT_PATH)
find_program(WAVEDECK_LUPDATE lupdate HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS}
    /usr/lib/qt6/bin REQUIRED NO_DEFAULT_PATH)

set(WAVEDECK_LANGUAGES de)
set(WAVEDECK_TS_FILES)
set(WAVEDECK_QM_FILES)
foreach(lang IN LISTS WAVEDECK_LANGUAGES)
    set(ts ${CMAKE_SOURCE_DIR}/translations/wavedeck_${lang}.ts)
    set(qm ${CMAKE_BINARY_DIR}/translations/wavedeck_${lang}.qm)
    add_custom_command(OUTPUT ${qm}
        COMMAND ${WAVEDECK_LRELEASE} -silent ${ts} -qm ${qm}
        DEPENDS ${ts}
        VERBATIM)
    list(APPEND WAVEDECK_TS_FILES ${ts})
    list(APPEND WAVEDECK_QM_FILES ${qm})
endforeach()
add_custom_target(wavedeck-translations ALL DEPENDS ${WAVEDECK_QM_FILES})
add_dependencies(wavedeck wavedeck-translations)
install(FILES ${WAVEDECK_QM_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/wavedeck/translations)

add_custom_target(wavedeck-lupdate
    COMMAND ${WAVEDECK_LUPDATE} -silent -locations none -extensions cpp,h ${CMAKE_SOURCE_DIR}/src
            -ts ${WAVEDECK_TS_FILES}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    VERBATIM)
