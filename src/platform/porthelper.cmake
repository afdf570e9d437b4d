# wavedeck-port: the small helper that holds the card's port so that the program needs no
# privilege, and the bus through which the program talks to it. The helper links the C++
# standard library only.
include(GNUInstallDirs)

# Everything but the processor access, shared with the test build of the helper.
add_library(wd_porthelper OBJECT
    porthelper/CardSequences.cpp
    porthelper/Helper.cpp
    porthelper/IoportsClaims.cpp
    porthelper/Privileges.cpp
    porthelper/main.cpp
)
target_include_directories(wd_porthelper PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/porthelper)
# A privileged executable: stack protector, full RELRO, immediate binding, PIE.
target_compile_options(wd_porthelper PUBLIC -fstack-protector-strong
    $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
target_link_options(wd_porthelper PUBLIC -Wl,-z,relro,-z,now)
set_target_properties(wd_porthelper PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)

add_executable(wavedeck-port porthelper/MachineReal.cpp)
target_link_libraries(wavedeck-port PRIVATE wd_porthelper)
set_target_properties(wavedeck-port PROPERTIES
    AUTOMOC OFF
    POSITION_INDEPENDENT_CODE ON
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The program side.
target_sources(wd_platform PRIVATE
    HelperDiagnosis.cpp
    HelperPortBus.cpp
    HelperProcess.cpp
    porthelper/IoportsClaims.cpp
)
file(RELATIVE_PATH _wd_helper_from_bindir ${CMAKE_INSTALL_FULL_BINDIR}
    ${CMAKE_INSTALL_FULL_LIBEXECDIR}/wavedeck/wavedeck-port)
set_source_files_properties(HelperDiagnosis.cpp PROPERTIES
    COMPILE_DEFINITIONS "WAVEDECK_HELPER_FROM_BINDIR=\"${_wd_helper_from_bindir}\"")
# The program starts the helper found beside it.
add_dependencies(wd_platform wavedeck-port)

install(TARGETS wavedeck-port DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/wavedeck)
# The capability is what lets the helper reach the card. Staged installs (DESTDIR, as packagers
# use) and installs by other users cannot give it; they print the command that does.
install(CODE "
    set(_wd_helper \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/wavedeck/wavedeck-port\")
    if(IS_ABSOLUTE \"${CMAKE_INSTALL_LIBEXECDIR}\")
        set(_wd_helper \"${CMAKE_INSTALL_LIBEXECDIR}/wavedeck/wavedeck-port\")
    endif()
    set(_wd_command \"setcap cap_sys_rawio+ep \${_wd_helper}\")
    execute_process(COMMAND id -u OUTPUT_VARIABLE _wd_uid OUTPUT_STRIP_TRAILING_WHITESPACE)
    find_program(_wd_setcap setcap PATHS /usr/sbin /sbin)
    if(NOT \"\$ENV{DESTDIR}\" STREQUAL \"\")
        message(STATUS \"wavedeck-port: staged in DESTDIR; on the target machine run as root: \${_wd_command}\")
    elseif(NOT _wd_uid STREQUAL \"0\")
        message(STATUS \"wavedeck-port: installed without its capability; to reach a real card run: sudo \${_wd_command}\")
    elseif(NOT _wd_setcap)
        message(WARNING \"wavedeck-port: setcap not found (Debian package libcap2-bin); install it, then run: \${_wd_command}\")
    else()
        execute_process(COMMAND \${_wd_setcap} cap_sys_rawio+ep \${_wd_helper}
                        RESULT_VARIABLE _wd_rc ERROR_VARIABLE _wd_err)
        if(_wd_rc EQUAL 0)
            message(STATUS \"wavedeck-port: given cap_sys_rawio+ep (check with: getcap \${_wd_helper})\")
        else()
            message(WARNING \"wavedeck-port: setcap failed (\${_wd_err}); run: \${_wd_command}\")
        endif()
    endif()
")
