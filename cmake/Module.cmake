# wd_add_module(<name> <entry source> <library>): a module the program loads when a start needs
# it, beside the program in the build tree and in the library folder when installed. It exports
# its entry point alone: the copies of the static code in it are its own.
function(wd_add_module name entry library)
    add_library(${name} MODULE ${entry})
    target_link_libraries(${name} PRIVATE ${library})
    target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
    # A symbol left undefined is a fault at link time, not at the user's start. Under the
    # sanitizers the runtime comes with the program that loads the module, not with it.
    if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
        target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
    install(TARGETS ${name} LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/wavedeck
        PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()
