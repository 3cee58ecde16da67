# What `cmake --install` puts where: the program, its manual page, desktop entry, script type, icon, guide, examples and editor files.
include(GNUInstallDirs)

set(TIVORA_DEFAULT_PREFIX "/usr/local/")

# Installs a text file that names places under the default prefix, with those names
# pointing into the prefix actually installed to (chosen as late as `cmake --install --prefix`).
function(tivora_install_with_prefix source destination)
  get_filename_component(name "${source}" NAME)
  install(CODE "
    file(READ \"${CMAKE_CURRENT_SOURCE_DIR}/${source}\" text)
    string(REPLACE \"${TIVORA_DEFAULT_PREFIX}\" \"\${CMAKE_INSTALL_PREFIX}/\" text \"\${text}\")
    set(target \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${name}\")
    message(STATUS \"Installing: \${target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}\")
    file(WRITE \"\${target}\" \"\${text}\")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${target}\")
  ")
endfunction()

install(TARGETS tivora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window's module, where the executable looks for it (PREFIX/lib/tivora, from PREFIX/bin).
if(TARGET tivora_window_module)
  install(TARGETS tivora_window_module LIBRARY DESTINATION lib/tivora)
endif()

# `man tivora` and the desktop's menu entry, which starts the shell among the examples.
tivora_install_with_prefix(docs/tivora.1 ${CMAKE_INSTALL_MANDIR}/man1)
tivora_install_with_prefix(docs/tivora.desktop ${CMAKE_INSTALL_DATADIR}/applications)
# The .app scripts' MIME type, which the entry opens (Debian's package updates the MIME
# database by its trigger; after `make install`, update-mime-database does).
install(FILES docs/tivora.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
# The icon is made by `make pictures` and kept in the tree.
install(FILES docs/pictures/tivora-icon.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps
        RENAME tivora.png)

install(FILES docs/guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Editors that know the language: vim's file type (by content) and syntax, where Debian's vim
# looks (share/vim/vimfiles), and the VS Code extension's folder, which starts `tivora --lsp`.
install(FILES editors/vim/ftdetect/tivora.vim DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/ftdetect)
install(FILES editors/vim/syntax/tivora.vim DESTINATION ${CMAKE_INSTALL_DATADIR}/vim/vimfiles/syntax)
install(DIRECTORY editors/vscode/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tivora/vscode)
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/tivora/examples FILES_MATCHING PATTERN "*.app")
