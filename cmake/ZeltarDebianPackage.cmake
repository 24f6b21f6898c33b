# The Debian package of the Linux programs, made by
#   cmake --build --preset linux --target package
# into build/<preset>/zeltar-updater_<version>_<arch>.deb.
#
# Layout: the two updaters live in /usr/lib/zeltar-updater/, their program
# folder, with links from /usr/bin; the program folder reaches the skin in
# /usr/share/zeltar-updater/ through a link, and a vendor's firmware
# package installs its config.ini and package file into the program folder.
include_guard(GLOBAL)

# Sanitizer builds are for the tests only and are never packaged.
find_program(ZELTAR_DPKG NAMES dpkg)
if(WIN32 OR ZELTAR_SANITIZE OR NOT ZELTAR_DPKG OR NOT ZELTAR_PYTHON
   OR NOT TARGET zeltar-updater OR NOT TARGET zeltar-updater-cli OR NOT TARGET zeltar-fwpack)
  return()
endif()

set(ZELTAR_APP_ID com.varnel.ZeltarUpdater)
set(ZELTAR_DEB_MAINTAINER "ZELTAR updater maintainers <zeltar-updater@varnel.example>"
  CACHE STRING "The Maintainer field of the Debian package")
set(zeltar_linux_dist ${PROJECT_SOURCE_DIR}/dist/linux)
set(zeltar_deb_dir ${CMAKE_BINARY_DIR}/deb)
set(zeltar_program_folder lib/zeltar-updater)
set(zeltar_data_folder share/zeltar-updater)

set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Links, made relative so that they hold in any root the package is unpacked into.
file(MAKE_DIRECTORY ${zeltar_deb_dir}/bin ${zeltar_deb_dir}/program)
foreach(program zeltar-updater zeltar-updater-cli)
  file(CREATE_LINK ../${zeltar_program_folder}/${program} ${zeltar_deb_dir}/bin/${program} SYMBOLIC)
endforeach()
file(CREATE_LINK ../../${zeltar_data_folder}/ZELTARUpdater_Skins ${zeltar_deb_dir}/program/ZELTARUpdater_Skins SYMBOLIC)

# Compressed documentation, reproducible (no names or times in the gzip headers).
configure_file(${zeltar_linux_dist}/changelog.in ${zeltar_deb_dir}/changelog @ONLY)
configure_file(${zeltar_linux_dist}/${ZELTAR_APP_ID}.metainfo.xml.in ${zeltar_deb_dir}/${ZELTAR_APP_ID}.metainfo.xml @ONLY)
set(zeltar_man_pages zeltar-updater zeltar-updater-cli zeltar-fwpack)
set(zeltar_compressed ${zeltar_deb_dir}/changelog.gz)
add_custom_command(OUTPUT ${zeltar_deb_dir}/changelog.gz
  COMMAND gzip -9nkf ${zeltar_deb_dir}/changelog
  DEPENDS ${zeltar_deb_dir}/changelog VERBATIM)
foreach(page IN LISTS zeltar_man_pages)
  add_custom_command(OUTPUT ${zeltar_deb_dir}/man/${page}.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${zeltar_deb_dir}/man
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${zeltar_linux_dist}/man/${page}.1 ${zeltar_deb_dir}/man/${page}.1.gz
    DEPENDS ${zeltar_linux_dist}/man/${page}.1 VERBATIM)
  list(APPEND zeltar_compressed ${zeltar_deb_dir}/man/${page}.1.gz)
endforeach()

# The menu icons, drawn from the Windows program's icon file.
set(zeltar_icon_file ${PROJECT_SOURCE_DIR}/src/platform/win32/gui/res/app.ico)
add_custom_command(OUTPUT ${zeltar_deb_dir}/icons.stamp
  COMMAND ${ZELTAR_PYTHON} ${zeltar_linux_dist}/app_icons.py ${zeltar_icon_file}
    --hicolor ${zeltar_deb_dir}/hicolor --name ${ZELTAR_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch ${zeltar_deb_dir}/icons.stamp
  DEPENDS ${zeltar_icon_file} ${zeltar_linux_dist}/app_icons.py VERBATIM)
add_custom_target(zeltar_deb_files ALL DEPENDS ${zeltar_compressed} ${zeltar_deb_dir}/icons.stamp)

install(TARGETS zeltar-updater zeltar-updater-cli RUNTIME DESTINATION ${zeltar_program_folder})
install(TARGETS zeltar-fwpack RUNTIME DESTINATION bin)
install(FILES ${zeltar_deb_dir}/bin/zeltar-updater ${zeltar_deb_dir}/bin/zeltar-updater-cli DESTINATION bin)
install(FILES ${zeltar_deb_dir}/program/ZELTARUpdater_Skins DESTINATION ${zeltar_program_folder})
install(DIRECTORY ${CMAKE_BINARY_DIR}/bin/ZELTARUpdater_Skins DESTINATION ${zeltar_data_folder})
install(FILES ${zeltar_linux_dist}/70-zeltar-mouse.rules DESTINATION lib/udev/rules.d)
install(FILES ${zeltar_linux_dist}/${ZELTAR_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${zeltar_deb_dir}/${ZELTAR_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${zeltar_deb_dir}/hicolor DESTINATION share/icons)
foreach(page IN LISTS zeltar_man_pages)
  install(FILES ${zeltar_deb_dir}/man/${page}.1.gz DESTINATION share/man/man1)
endforeach()
install(FILES ${zeltar_linux_dist}/copyright ${zeltar_deb_dir}/changelog.gz DESTINATION share/doc/zeltar-updater)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zeltar-updater)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE ZELTAR_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE)
set(ZELTAR_DEB_FILE zeltar-updater_${PROJECT_VERSION}_${ZELTAR_DEB_ARCH}.deb)
set(CPACK_DEBIAN_FILE_NAME ${ZELTAR_DEB_FILE})
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${ZELTAR_DEB_ARCH})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZELTAR_DEB_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window is a GTK 4 program: dpkg-shlibdeps finds GTK among the
# libraries it links. The accessibility bus lets screen readers see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgtk-4-1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-inter | fonts-dejavu-core")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "firmware updater for the ZELTAR gaming mouse")
# CPack puts the summary first and indents these lines; an empty line
# becomes the paragraph mark.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Finds the ZELTAR mouse on the USB bus, compares its firmware with the
package installed beside the program and updates or downgrades it, in a
skinned window (zeltar-updater) or in a terminal (zeltar-updater-cli).
A udev rule lets the user at the seat update the mouse without root.

zeltar-fwpack builds and inspects firmware packages.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${zeltar_linux_dist}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
