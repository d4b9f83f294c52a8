# Installation (`cmake --install`) and the Debian package made from it (`cpack -G DEB`).
#
# <prefix>/bin                          wavedemo_en, wavedemo_ru, wavecarpet and the launcher wavedemo
# <prefix>/share/wavedemo               the files the programs read: fonts, pictures, the diffraction carpet
# <prefix>/share/applications           one desktop entry per edition
# <prefix>/share/icons/hicolor/*/apps   their icon, drawn by makepictures
include(GNUInstallDirs)

set(WAVEDEMO_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(WAVEDEMO_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/wavedemo)

install(TARGETS wavedemo_en wavedemo_ru wavecarpet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The launcher as installed, with the project's version written into it.
configure_file(${CMAKE_SOURCE_DIR}/packaging/wavedemo ${WAVEDEMO_PACKAGING_DIR}/wavedemo @ONLY)
install(PROGRAMS ${WAVEDEMO_PACKAGING_DIR}/wavedemo DESTINATION ${CMAKE_INSTALL_BINDIR})

# The fonts are installed as links to Liberation Sans, which the package depends on, not as copies of it.
set(WAVEDEMO_SYSTEM_FONT_DIR /usr/share/fonts/truetype/liberation2)
file(MAKE_DIRECTORY ${WAVEDEMO_PACKAGING_DIR}/fonts)
file(CREATE_LINK ${WAVEDEMO_SYSTEM_FONT_DIR}/LiberationSans-Regular.ttf ${WAVEDEMO_PACKAGING_DIR}/fonts/arial.ttf
     SYMBOLIC)
file(CREATE_LINK ${WAVEDEMO_SYSTEM_FONT_DIR}/LiberationSans-Bold.ttf ${WAVEDEMO_PACKAGING_DIR}/fonts/arial_bold.ttf
     SYMBOLIC)
install(FILES
  ${WAVEDEMO_PACKAGING_DIR}/fonts/arial.ttf
  ${WAVEDEMO_PACKAGING_DIR}/fonts/arial_bold.ttf
  ${WAVEDEMO_RUN_DIR}/physics_1.bmp
  ${WAVEDEMO_RUN_DIR}/physics_2.bmp
  ${WAVEDEMO_RUN_DIR}/physics_3.bmp
  ${WAVEDEMO_RUN_DIR}/physics_4.bmp
  ${WAVEDEMO_RUN_DIR}/diffraction_carpet.dat
  DESTINATION ${WAVEDEMO_DATA_DESTINATION})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/wavedemo-en.desktop ${CMAKE_SOURCE_DIR}/packaging/wavedemo-ru.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The icon in the sizes desktops look for first.
set(WAVEDEMO_ICON_SIZES 48 128 256)
set(WAVEDEMO_ICONS)
foreach(size IN LISTS WAVEDEMO_ICON_SIZES)
  set(icon ${WAVEDEMO_PACKAGING_DIR}/icons/${size}x${size}/wavedemo.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${WAVEDEMO_PACKAGING_DIR}/icons/${size}x${size}
    COMMAND makepictures --icon ${size} ${icon}
    DEPENDS makepictures
    COMMENT "Drawing the ${size} x ${size} icon"
    VERBATIM)
  list(APPEND WAVEDEMO_ICONS ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(wavedemo_icons ALL DEPENDS ${WAVEDEMO_ICONS})

# The Debian package. Its dependencies are those dpkg-shlibdeps finds in the linked libraries, and
# what the programs load without linking it: libGL, whose GLX vendor library and DRI drivers come from
# Mesa (SDL opens libGL at run time), the Liberation fonts behind arial.ttf, and the X core fonts that
# SDL's message boxes are drawn with.
set(WAVEDEMO_PACKAGE_CONTACT "wavedemo maintainers" CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_NAME wavedemo)
set(CPACK_PACKAGE_CONTACT ${WAVEDEMO_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wave-optics lecture demonstration")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Full-screen demonstrations of diffraction on a single slit, the Talbot effect of a grating\n"
    "and the Talbot and diffraction intensity carpets, computed from the Huygens-Fresnel principle,\n"
    "for lectures on a 1024 x 768 display. English (wavedemo) and Russian (wavedemo ru) editions,\n"
    "and wavecarpet, which prepares and inspects carpet files.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libglx-mesa0, libgl1-mesa-dri, libfreetype6, fonts-liberation2, xfonts-base")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)
