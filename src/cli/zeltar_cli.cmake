# The terminal front end zeltar-updater-cli: a library with everything but
# main (the tests run it in-process) and the executable.
include_guard(GLOBAL)

set(ZELTAR_CLI_DIR ${PROJECT_SOURCE_DIR}/src/cli)

add_library(zeltar_cli STATIC
  ${ZELTAR_CLI_DIR}/access_notice.cpp
  ${ZELTAR_CLI_DIR}/cli_options.cpp
  ${ZELTAR_CLI_DIR}/cli_run.cpp
  ${ZELTAR_CLI_DIR}/console.cpp
  ${ZELTAR_CLI_DIR}/program_folder_services.cpp
  ${ZELTAR_CLI_DIR}/terminal_view.cpp)
target_link_libraries(zeltar_cli PUBLIC zeltar_sim zeltar_platform zeltar_core Threads::Threads)
target_compile_definitions(zeltar_cli PRIVATE ZELTAR_CLI_VERSION="${PROJECT_VERSION}")

if(WIN32)
  set(ZELTAR_CLI_NATIVE ${ZELTAR_CLI_DIR}/native_platform_win32.cpp)
else()
  set(ZELTAR_CLI_NATIVE ${ZELTAR_CLI_DIR}/native_platform_linux.cpp)
endif()
add_executable(zeltar-updater-cli ${ZELTAR_CLI_DIR}/main.cpp ${ZELTAR_CLI_NATIVE})
target_link_libraries(zeltar-updater-cli PRIVATE zeltar_cli)
