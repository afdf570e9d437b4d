# wd_platform_gui: the window-system services (tray icon, web page, single running copy, memory).
add_library(wd_platform_gui STATIC)
target_sources(wd_platform_gui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/MemoryInfo.cpp
    ${CMAKE_CURRENT_LIST_DIR}/MemoryInfoFake.h
    ${CMAKE_CURRENT_LIST_DIR}/MemoryInfoProc.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SingleInstance.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SingleInstanceFake.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SingleInstanceLocal.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SingleInstancePeer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayIcon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayIconFake.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayIconSystem.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UrlOpener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UrlOpenerDesktop.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UrlOpenerFake.cpp
)
target_include_directories(wd_platform_gui PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(wd_platform_gui PUBLIC wd_platform Qt6::Widgets)
