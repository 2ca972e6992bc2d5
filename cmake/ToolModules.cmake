# Tools with a heavy stack of their own (sound, network, printing, mail) are modules, loaded at
# the first press of their button, so that the launcher's start-up does not pay for them. They
# live in the library folder beside the program: <bin>/../<libdir>/korvanix once installed, and
# at the same place relative to the built program in the build tree.
include(GNUInstallDirs)

set(KVX_TOOL_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/korvanix)
set(KVX_TOOL_MODULE_DIR ${CMAKE_BINARY_DIR}/src/${KVX_TOOL_MODULE_INSTALL_DIR})
add_custom_target(kvx_tool_modules)

# kvx_add_tool_module(NAME SOURCE LIBRARY): the module kvx_tool_NAME, whose SOURCE exports
# kvx_open_window and links the tool's LIBRARY.
function(kvx_add_tool_module name source library)
    add_library(kvx_tool_${name} MODULE ${source})
    set_target_properties(kvx_tool_${name} PROPERTIES PREFIX ""
                          LIBRARY_OUTPUT_DIRECTORY ${KVX_TOOL_MODULE_DIR})
    target_link_libraries(kvx_tool_${name} PRIVATE ${library})
    add_dependencies(kvx_tool_modules kvx_tool_${name})
    install(TARGETS kvx_tool_${name} LIBRARY DESTINATION ${KVX_TOOL_MODULE_INSTALL_DIR})
endfunction()

# A program that opens tool windows exports its symbols: a module links a copy of the shared
# code it uses, and the dynamic loader binds it to the program's copy, so there is one dialog
# door, one settings file and one of every singleton.
function(kvx_loads_tool_modules target)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    add_dependencies(${target} kvx_tool_modules)
endfunction()

# Tests run from their own folders: KORVANIX_TOOL_MODULES names the modules' folder for them.
function(kvx_test_loads_tool_modules test)
    kvx_loads_tool_modules(${test})
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT KORVANIX_TOOL_MODULES=${KVX_TOOL_MODULE_DIR})
endfunction()
