# The Linux package (a .deb made by CPack): the program in a folder of its own with the command
# "velmor" in the search path, a desktop entry, icons and the C/C++ associations.
#   cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
#         -DVELMOR_INSTALL_PROGRAM_DIR=lib/velmor -DVELMOR_TESTS=OFF -DVELMOR_BENCH=OFF
#   cmake --build build-deb && (cd build-deb && cpack -G DEB)
set(pkg_dir ${PROJECT_BINARY_DIR}/package)
set(pkg_src ${PROJECT_SOURCE_DIR}/packaging/linux)

if(NOT VELMOR_INSTALL_PROGRAM_DIR STREQUAL CMAKE_INSTALL_BINDIR)
  # The command in the search path: a link to the program, which finds its files beside itself.
  file(RELATIVE_PATH link_target /${CMAKE_INSTALL_BINDIR} /${VELMOR_INSTALL_PROGRAM_DIR}/velmor)
  file(MAKE_DIRECTORY ${pkg_dir})
  file(CREATE_LINK ${link_target} ${pkg_dir}/velmor SYMBOLIC)
  install(FILES ${pkg_dir}/velmor DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

install(FILES ${pkg_src}/velmor.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${PROJECT_BINARY_DIR}/resources/png/app-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME velmor.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/app.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME velmor.svg)

# Debian wants a copyright file and a compressed changelog in the package's doc folder.
configure_file(${pkg_src}/changelog ${pkg_dir}/changelog @ONLY)
add_custom_command(OUTPUT ${pkg_dir}/changelog.gz
                   COMMAND gzip -9n -c ${pkg_dir}/changelog > ${pkg_dir}/changelog.gz
                   DEPENDS ${pkg_dir}/changelog
                   VERBATIM)
add_custom_target(velmor_package_docs ALL DEPENDS ${pkg_dir}/changelog.gz)
install(FILES ${pkg_src}/copyright ${pkg_dir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Velmor developers <velmor@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor in which pupils write, compile and run C/C++ programs")
# The summary above is the first line; CPack indents these lines under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmor is a small editor for school lessons: a pupil writes a C or C++
program, compiles it with gcc or g++ and runs it in a terminal window that
shows Cyrillic text as the Russian Windows console does. Its interface is
Russian.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The console of a pupil's program: xterm with a monospace face that has Cyrillic letters.
# Qt's X11 and Wayland plugins come apart from its libraries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xterm, fonts-dejavu-core, qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "g++, gcc, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
if(VELMOR_INSTALL_CONFIG_DIR)
  # A teacher's changes to the keyword list and the hints survive upgrades and removal.
  file(WRITE ${pkg_dir}/conffiles "${VELMOR_INSTALL_CONFIG_DIR}/key_ccpp.ini\n"
                                  "${VELMOR_INSTALL_CONFIG_DIR}/compiler_hints.txt\n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${pkg_dir}/conffiles)
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
