# The radio controls' handlers are members of the main window.
target_sources(wd_mainwindow PRIVATE
    ${CMAKE_SOURCE_DIR}/src/radio/Pending.cpp
    ${CMAKE_SOURCE_DIR}/src/radio/Tuning.cpp
)
