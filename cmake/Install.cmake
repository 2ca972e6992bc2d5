include(GNUInstallDirs)

install(TARGETS korvanix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES resources/korvanix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(resources/org.korvanix.Korvanix.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/resources/org.korvanix.Korvanix.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/resources/org.korvanix.Korvanix.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/korvanix.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES resources/korvanix-48.png RENAME korvanix.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES packaging/korvanix.bash-completion RENAME korvanix
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The manual page and the changelog go compressed, without a time stamp, as Debian wants them.
set(KVX_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/copyright.in ${KVX_PACKAGING_DIR}/copyright @ONLY)
configure_file(packaging/changelog.in ${KVX_PACKAGING_DIR}/changelog @ONLY)
find_program(GZIP_PROGRAM gzip REQUIRED)
set(compressed)
foreach(source ${CMAKE_SOURCE_DIR}/packaging/korvanix.1 ${KVX_PACKAGING_DIR}/changelog)
    get_filename_component(name ${source} NAME)
    add_custom_command(OUTPUT ${KVX_PACKAGING_DIR}/${name}.gz
                       COMMAND ${GZIP_PROGRAM} -9n -c ${source} > ${KVX_PACKAGING_DIR}/${name}.gz
                       DEPENDS ${source} VERBATIM)
    list(APPEND compressed ${KVX_PACKAGING_DIR}/${name}.gz)
endforeach()
add_custom_target(kvx_packaging_files ALL DEPENDS ${compressed})
install(FILES ${KVX_PACKAGING_DIR}/korvanix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${KVX_PACKAGING_DIR}/copyright ${KVX_PACKAGING_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME korvanix)
set(CPACK_PACKAGE_VENDOR "Korvanix")
set(CPACK_PACKAGE_CONTACT "${KVX_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# One line of the package's description each, as Debian shows them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Dieciséis pequeñas utilidades de escritorio abiertas desde una sola ventana:"
    "chat en la red local, envío de correo y buzón POP3, reconexión automática,"
    "acciones programadas (apagar, reiniciar, alarma), registro de apagados,"
    "divisor y unidor de archivos, factura con impresión, calculadoras, conversor"
    "de unidades, renombrado de archivos en serie, extractor de iconos, dibujos con"
    "emoticonos, pulsador automático, limpieza de citas bíblicas, inspector de"
    "ventanas y panel del sistema."
    "Todos los textos están en castellano. Algunas herramientas se usan también"
    "desde la terminal: partir y unir archivos, quitar citas y extraer iconos.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so the library scan cannot find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# On a Wayland desktop: Qt's Wayland platform, and the portals that give hot keys and the rest.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland, xdg-desktop-portal")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "network-manager")
# The tool modules are private to the program, not shared libraries: no ldconfig. A postinst
# and a postrm that are named but do not exist keep CPack from writing its ldconfig calls.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${KVX_PACKAGING_DIR}/none/postinst
                                       ${KVX_PACKAGING_DIR}/none/postrm)
set(CPACK_STRIP_FILES ON)
include(CPack)
