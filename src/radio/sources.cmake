# The radio controls' handlers are members of the main window.
target_sources(wd_mainwindow PRIVATE
    ${CMAKE_SOURCE_DIR}/src/radio/Keyboard.cpp
    ${CMAKE_SOURCE_DIR}/src/radio/Presets.cpp
    ${CMAKE_SOURCE_DIR}/src/radio/Scanning.cpp
    ${CMAKE_SOURCE_DIR}/src/radio/Tick.cpp
    ${CMAKE_SOURCE_DIR}/src/radio/Tuning.cpp
    ${CMAKE_SOURCE_DIR}/src/radio/Volume.cpp
)
target_link_libraries(wd_mainwindow PUBLIC wd_radio_core)
