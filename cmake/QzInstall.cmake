# Installed like a Linux desktop program: the programs in bin/, their own
# files (help pages, the manual, flash definition files) in share/qzlink/,
# which the program finds from its bin/ folder, and a menu entry with its icon.
include(GNUInstallDirs)

set(QZ_DATA_DIR ${CMAKE_INSTALL_DATADIR}/qzlink)

install(TARGETS qzlink qzctl qzsim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/help/ DESTINATION ${QZ_DATA_DIR}/help)
install(FILES ${PROJECT_BINARY_DIR}/src/QZM.PDF DESTINATION ${QZ_DATA_DIR})
# Flash definition files given with a release go beside the manual.
file(GLOB QZ_FLASH_FILES ${PROJECT_SOURCE_DIR}/resources/flash/*.QZF)
if(QZ_FLASH_FILES)
    install(FILES ${QZ_FLASH_FILES} DESTINATION ${QZ_DATA_DIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/qzlink.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/qzlink-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME qzlink.xml)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/app.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME qzlink.svg)

# cpack -G DEB in the build folder: qzlink_<version>_<arch>.deb, with the
# library packages found by dpkg-shlibdeps plus what is only run, not linked.
set(CPACK_PACKAGE_NAME qzlink)
set(CPACK_PACKAGE_VENDOR "ZAVO")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Commissioning and service tool for QZ AC motor drives")
set(CPACK_PACKAGE_DESCRIPTION "QZ Link reads, writes and compares the parameters of QZ drives over Modbus
(RTU, ASCII, TCP, RTU over TCP), keeps parameter files and backups, and monitors,
trends and runs the drives. qzctl does the same from the command line; qzsim
simulates a network of drives.")
set(CPACK_PACKAGE_CONTACT "QZ Link developers <qzlink@localhost>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY qzlink)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "socat")
include(CPack)
