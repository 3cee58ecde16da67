# The one list of tivora's sources by layer, used by every build: main, tests, bench, fuzz and web.
get_filename_component(TIVORA_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# The virtual PC: the hardware the shell runs on.
file(GLOB TIVORA_MACHINE_SOURCES CONFIGURE_DEPENDS ${TIVORA_ROOT}/pc/*.cpp)

# The shell, from the pure number and text rules up to the desktop and taskbar.
set(TIVORA_SHELL_FOLDERS base screen shell windows commands desktop taskbar)
set(TIVORA_SHELL_SOURCES)
foreach(folder ${TIVORA_SHELL_FOLDERS})
  file(GLOB folder_sources CONFIGURE_DEPENDS ${TIVORA_ROOT}/${folder}/*.cpp)
  list(APPEND TIVORA_SHELL_SOURCES ${folder_sources})
endforeach()

set(TIVORA_CORE_SOURCES ${TIVORA_MACHINE_SOURCES} ${TIVORA_SHELL_SOURCES})

# What every front end builds, the page included: the run, events, input, the GIF's frames.
# Nothing here may need a host process's libraries (libpng, giflib) or its files and signals.
file(GLOB TIVORA_FRONT_CORE_SOURCES CONFIGURE_DEPENDS ${TIVORA_ROOT}/front/core/*.cpp)
# What only a host process has: options, input files, signals, PNG and GIF files, outputs.
file(GLOB TIVORA_FRONT_HOST_SOURCES CONFIGURE_DEPENDS ${TIVORA_ROOT}/front/host/*.cpp)
# The headless runner that the tests, bench and fuzz runs drive.
file(GLOB TIVORA_HEADLESS_SOURCES CONFIGURE_DEPENDS ${TIVORA_ROOT}/front/headless/*.cpp)

# The script checker: its core (the web build can take it: it needs only the shell and
# front/core), and the command line's host files and printing.
file(GLOB TIVORA_CHECK_SOURCES CONFIGURE_DEPENDS ${TIVORA_ROOT}/checker/*.cpp)
set(TIVORA_CHECK_CLI_SOURCES ${TIVORA_ROOT}/checker/check_cli.cpp ${TIVORA_ROOT}/checker/report.cpp
  ${TIVORA_ROOT}/front/fix_cli.cpp)
# `tivora --lsp`: the language server over the checker.
file(GLOB TIVORA_LSP_SOURCES CONFIGURE_DEPENDS ${TIVORA_ROOT}/front/lsp/*.cpp)
list(APPEND TIVORA_CHECK_CLI_SOURCES ${TIVORA_LSP_SOURCES})
list(REMOVE_ITEM TIVORA_CHECK_SOURCES ${TIVORA_CHECK_CLI_SOURCES})
