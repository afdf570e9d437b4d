# Window-system services of the application bar: system metrics and the input state.
add_library(wd_platform_window STATIC)
target_sources(wd_platform_window PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/InputState.cpp
    ${CMAKE_CURRENT_LIST_DIR}/InputState.h
    ${CMAKE_CURRENT_LIST_DIR}/SystemMetrics.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemMetrics.h
)
target_link_libraries(wd_platform_window PUBLIC wd_platform Qt6::Widgets)
