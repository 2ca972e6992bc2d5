# Tools with a heavy stack of their own (sound, network, printing, mail) are modules, loaded at
# the first press of their button, so that the launcher's start-up does not pay for them. They
# live in the library folder beside the program: <bin>/../<libdir>/korvanix once installed, and
# at the same place relative to the built program in the build tree.
include(GNUInstallDirs)

set(KVX_TOOL_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/korvanix)
set(KVX_TOOL_MODULE_DIR ${CMAKE_BINARY_DIR}/src/${KVX_TOOL_MODULE_INSTALL_DIR})
add_custom_target(kvx_tool_modules)

# The shared code, which the program holds whole and exports: a module binds to the program's
# copy instead of carrying its own, so there is one dialog door, one error guard and one of
# every class.
set(KVX_PROGRAM_LIBRARIES kvx_common kvx_dbus kvx_dialup kvx_platform)

# kvx_add_tool_module(NAME SOURCE LIBRARY): the module kvx_tool_NAME, whose SOURCE exports
# kvx_open_window: the objects of the tool's LIBRARY and the stack it links, without the
# program's libraries.
function(kvx_add_tool_module name source library)
    add_library(kvx_tool_${name} MODULE ${source} $<TARGET_OBJECTS:${library}>)
    set_target_properties(kvx_tool_${name} PROPERTIES PREFIX ""
                          LIBRARY_OUTPUT_DIRECTORY ${KVX_TOOL_MODULE_DIR})
    get_target_property(stack ${library} LINK_LIBRARIES)
    list(REMOVE_ITEM stack ${KVX_PROGRAM_LIBRARIES})
    target_link_libraries(kvx_tool_${name} PRIVATE ${stack})
    foreach(shared ${KVX_PROGRAM_LIBRARIES})
        target_include_directories(kvx_tool_${name} PRIVATE
            $<TARGET_PROPERTY:${shared},INTERFACE_INCLUDE_DIRECTORIES>)
    endforeach()
    add_dependencies(kvx_tool_modules kvx_tool_${name})
    install(TARGETS kvx_tool_${name} LIBRARY DESTINATION ${KVX_TOOL_MODULE_INSTALL_DIR})
endfunction()

# A program that opens tool windows: it links the shared code whole (a module may use a part
# the program itself does not) and exports its symbols to the modules.
function(kvx_loads_tool_modules target)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    set(archives)
    foreach(shared ${KVX_PROGRAM_LIBRARIES})
        target_link_libraries(${target} PRIVATE ${shared})
        list(APPEND archives $<TARGET_FILE:${shared}>)
    endforeach()
    # One group: CMake drops repeated options.
    target_link_options(${target} PRIVATE LINKER:--whole-archive ${archives}
                        LINKER:--no-whole-archive)
    add_dependencies(${target} kvx_tool_modules)
endfunction()

# Tests run from their own folders: KORVANIX_TOOL_MODULES names the modules' folder for them.
function(kvx_test_loads_tool_modules test)
    kvx_loads_tool_modules(${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT KORVANIX_TOOL_MODULES=${KVX_TOOL_MODULE_DIR})
endfunction()
