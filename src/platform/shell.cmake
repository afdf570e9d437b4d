# Window-system services of the application bar: system metrics, the input state and the desktop
# shell behind the bar's messages (simulated, and EWMH on X11).
add_library(wd_platform_window STATIC)
target_sources(wd_platform_window PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/InputState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputState.h
    ${CMAKE_CURRENT_LIST_DIR}/Shell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Shell.h
    ${CMAKE_CURRENT_LIST_DIR}/ShellCallbackEvent.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ShellCallbackEvent.h
    ${CMAKE_CURRENT_LIST_DIR}/ShellTypes.h
    ${CMAKE_CURRENT_LIST_DIR}/SimulatedShell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SimulatedShell.h
    ${CMAKE_CURRENT_LIST_DIR}/SystemMetrics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemMetrics.h
    ${CMAKE_CURRENT_LIST_DIR}/X11Shell.cpp
    ${CMAKE_CURRENT_LIST_DIR}/X11Shell.h
    ${CMAKE_CURRENT_LIST_DIR}/X11Struts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/X11Struts.h
)
target_link_libraries(wd_platform_window PUBLIC wd_platform Qt6::Widgets
    PRIVATE Qt6::GuiPrivate PkgConfig::XCB)
