# `make deb`: a Debian package of what `cmake --install` puts in place, built by CPack's DEB generator.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tivora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the tivora developers")
set(CPACK_PACKAGE_CONTACT "the tivora developers <tivora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small DOS-era graphical desktop shell on its own virtual PC")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "TIVORa III shows a 640 x 480, 16-colour desktop with windows, a context\n"
       "menu and a taskbar, driven by the mouse and by scripts of text commands.\n"
       "It runs in a window (SDL2) or headless, writing screenshots, state dumps\n"
       "and animated GIFs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)              # tivora_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)   # emulators
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those of the shared libraries the executable is linked with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Debian's rules for what a package holds: a compressed manual page, a copyright file, a changelog.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_stage.cmake)
# Nothing to run at install or removal, so `apt-get remove` leaves nothing behind.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/deb_unscript.cmake)
include(CPack)
