# The demo, the same in every build: a firmware package of version 3.08
# around a test image that no real mouse would take, the config.ini that
# names it, and the profile of a simulated "R500" mouse one version behind,
# so that a demo offers an update at once and shows it in real time.
# zeltar_demo_folder lays these files out in a folder; the package is made
# by the project's own package tool, zeltar-fwpack.
include_guard(GLOBAL)

set(ZELTAR_DEMO_VERSION 308)  # in hundredths
set(ZELTAR_DEMO_IMAGE_BLOCKS 120)
set(ZELTAR_DEMO_MOUSE_MODEL_CODE R500)
set(ZELTAR_DEMO_MOUSE_VERSION 307)
set(ZELTAR_DEMO_BOOTLOADER_DELAY_MS 3000)
set(ZELTAR_DEMO_REBOOT_DELAY_MS 3000)

# "3.08" for 308, as the updater shows a version.
function(zeltar_version_text out version)
  math(EXPR whole "${version} / 100")
  math(EXPR hundredths "${version} % 100")
  if(hundredths LESS 10)
    set(hundredths "0${hundredths}")
  endif()
  set(${out} "${whole}.${hundredths}" PARENT_SCOPE)
endfunction()

zeltar_version_text(ZELTAR_DEMO_VERSION_TEXT ${ZELTAR_DEMO_VERSION})
zeltar_version_text(zeltar_demo_mouse_version_text ${ZELTAR_DEMO_MOUSE_VERSION})
set(ZELTAR_DEMO_PACKAGE_NAME ZELTAR_Firmware_${ZELTAR_DEMO_VERSION_TEXT}.bin)
string(TOLOWER "${ZELTAR_DEMO_MOUSE_MODEL_CODE}-${zeltar_demo_mouse_version_text}.ini" ZELTAR_DEMO_PROFILE_NAME)

# The package tool as a command that runs on the build machine, and what a
# step that runs it depends on. A cross build makes its own native copy of
# the tool (in host-tools/, a native build of this project that builds only
# the tool), since the tool it builds for the target cannot run here.
function(zeltar_host_fwpack out_command out_depends)
  if(NOT CMAKE_CROSSCOMPILING)
    set(${out_command} zeltar-fwpack PARENT_SCOPE)
    set(${out_depends} zeltar-fwpack PARENT_SCOPE)
    return()
  endif()
  set(host_dir ${CMAKE_BINARY_DIR}/host-tools)
  set(host_fwpack ${host_dir}/bin/zeltar-fwpack)
  if(NOT TARGET zeltar_host_fwpack)
    find_program(ZELTAR_HOST_C_COMPILER NAMES gcc cc clang REQUIRED NO_CMAKE_FIND_ROOT_PATH)
    find_program(ZELTAR_HOST_CXX_COMPILER NAMES g++ c++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
    include(ExternalProject)
    # Built every time, so that a changed tool rebuilds the package; an
    # unchanged one is not linked again and leaves the package alone.
    ExternalProject_Add(zeltar_host_fwpack
      SOURCE_DIR ${PROJECT_SOURCE_DIR}
      BINARY_DIR ${host_dir}
      CMAKE_ARGS
        -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_C_COMPILER=${ZELTAR_HOST_C_COMPILER}
        -DCMAKE_CXX_COMPILER=${ZELTAR_HOST_CXX_COMPILER}
        -DBUILD_TESTING=OFF
      BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target zeltar-fwpack
      BUILD_ALWAYS ON
      BUILD_BYPRODUCTS ${host_fwpack}
      INSTALL_COMMAND ""
      USES_TERMINAL_CONFIGURE ON
      USES_TERMINAL_BUILD ON)
  endif()
  set(${out_command} ${host_fwpack} PARENT_SCOPE)
  set(${out_depends} zeltar_host_fwpack ${host_fwpack} PARENT_SCOPE)
endfunction()

# zeltar_demo_folder(<target> FOLDER <dir> PROFILE <file name>)
# Writes config.ini and the mouse's profile into dir at configure time, and
# makes <target> (built by default) write the package there.
function(zeltar_demo_folder target)
  cmake_parse_arguments(PARSE_ARGV 1 demo "" "FOLDER;PROFILE" "")
  if(NOT demo_FOLDER OR NOT demo_PROFILE)
    message(FATAL_ERROR "zeltar_demo_folder needs FOLDER and PROFILE")
  endif()

  # The image: whole blocks of 1024 bytes of a repeated line. Written only
  # when it changes, so that the package is not rebuilt on every configure.
  set(image ${CMAKE_CURRENT_BINARY_DIR}/demo-image.bin)
  math(EXPR image_size "${ZELTAR_DEMO_IMAGE_BLOCKS} * 1024")
  set(line "ZELTAR demo firmware image - not for a real mouse - 0123456789\n")
  string(LENGTH "${line}" line_length)
  math(EXPR lines "${image_size} / ${line_length} + 1")
  string(REPEAT "${line}" ${lines} image_text)
  string(SUBSTRING "${image_text}" 0 ${image_size} image_text)
  file(CONFIGURE OUTPUT ${image} CONTENT "${image_text}")

  file(CONFIGURE OUTPUT ${demo_FOLDER}/config.ini CONTENT
"[Firmware]
Version=${ZELTAR_DEMO_VERSION_TEXT}
Name=${ZELTAR_DEMO_PACKAGE_NAME}
")

  file(CONFIGURE OUTPUT ${demo_FOLDER}/${demo_PROFILE} CONTENT
"; The demo's mouse: an \"${ZELTAR_DEMO_MOUSE_MODEL_CODE}\" one version behind the demo package. It takes
; ${ZELTAR_DEMO_BOOTLOADER_DELAY_MS} ms to start its bootloader and ${ZELTAR_DEMO_REBOOT_DELAY_MS} ms to restart after the update.
[Mouse]
ModelCode=${ZELTAR_DEMO_MOUSE_MODEL_CODE}
Version=${ZELTAR_DEMO_MOUSE_VERSION}
VersionAfterUpdate=${ZELTAR_DEMO_VERSION}
BootloaderDelayMs=${ZELTAR_DEMO_BOOTLOADER_DELAY_MS}
RebootDelayMs=${ZELTAR_DEMO_REBOOT_DELAY_MS}
")

  zeltar_host_fwpack(fwpack fwpack_depends)
  set(package ${demo_FOLDER}/${ZELTAR_DEMO_PACKAGE_NAME})
  add_custom_command(
    OUTPUT ${package}
    COMMAND ${fwpack} build --version ${ZELTAR_DEMO_VERSION} -o ${package} ${image}
    DEPENDS ${fwpack_depends} ${image}
    COMMENT "Making the demo package"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${package})
endfunction()
