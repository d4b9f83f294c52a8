# Installation (`cmake --install`) and the Debian package made from it (`cpack -G DEB`).
#
# <prefix>/bin                          wavedemo_en, wavedemo_ru, wavecarpet and the launcher wavedemo
# <prefix>/share/wavedemo               the files the programs read: fonts, pictures, the diffraction carpet
# <prefix>/share/applications           one desktop entry per edition
# <prefix>/share/icons/hicolor/*/apps   their icon, drawn by makepictures
# <prefix>/share/metainfo               the AppStream description of the application, this build among its releases
# <prefix>/share/man/man1               the manual pages of the four commands, made from their --help
# <prefix>/share/doc/wavedemo           the licence (Debian's copyright file) and the changelog, this build on top
#
# The package, its changelog, its AppStream release and every program's --version name the build's version
# (cmake/Version.cmake).
include(GNUInstallDirs)

set(WAVEDEMO_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
set(WAVEDEMO_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/wavedemo)

set(WAVEDEMO_PROGRAMS wavedemo_en wavedemo_ru wavecarpet)
install(TARGETS ${WAVEDEMO_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripping installation (cpack, cmake --install --strip) also drops the sections that only name the
# compiler, as Debian's own packages do.
set(strip_sections "")
foreach(program IN LISTS WAVEDEMO_PROGRAMS)
  string(APPEND strip_sections "  execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note "
         "\"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" COMMAND_ERROR_IS_FATAL ANY)\n")
endforeach()
install(CODE "if(CMAKE_INSTALL_DO_STRIP)\n${strip_sections}endif()")
# The launcher as installed, with the project's version written into it.
configure_file(${CMAKE_SOURCE_DIR}/packaging/wavedemo ${WAVEDEMO_PACKAGING_DIR}/wavedemo @ONLY)
install(PROGRAMS ${WAVEDEMO_PACKAGING_DIR}/wavedemo DESTINATION ${CMAKE_INSTALL_BINDIR})

# The fonts are installed as links to Liberation Sans, which the package depends on, not as copies of it.
# Each link is relative, made at installation when the prefix is known: ../fonts/truetype/liberation2/... under
# /usr, and one that climbs out of any other prefix into the system's fonts.
set(WAVEDEMO_SYSTEM_FONT_DIR /usr/share/fonts/truetype/liberation2)
if(IS_ABSOLUTE ${WAVEDEMO_DATA_DESTINATION})
  set(data_dir ${WAVEDEMO_DATA_DESTINATION})
else()
  set(data_dir "\${CMAKE_INSTALL_PREFIX}/${WAVEDEMO_DATA_DESTINATION}")
endif()
install(CODE "
  foreach(font arial.ttf:LiberationSans-Regular.ttf arial_bold.ttf:LiberationSans-Bold.ttf)
    string(REPLACE : \";\" font \${font})
    list(GET font 0 name)
    list(GET font 1 system)
    file(RELATIVE_PATH target \"${data_dir}\" ${WAVEDEMO_SYSTEM_FONT_DIR}/\${system})
    set(link \"\$ENV{DESTDIR}${data_dir}/\${name}\")
    message(STATUS \"Installing: \${link} -> \${target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}${data_dir}\")
    file(CREATE_LINK \${target} \${link} SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"${data_dir}/\${name}\")
  endforeach()")
install(FILES
  ${WAVEDEMO_RUN_DIR}/physics_1.bmp
  ${WAVEDEMO_RUN_DIR}/physics_2.bmp
  ${WAVEDEMO_RUN_DIR}/physics_3.bmp
  ${WAVEDEMO_RUN_DIR}/physics_4.bmp
  ${WAVEDEMO_RUN_DIR}/diffraction_carpet.dat
  DESTINATION ${WAVEDEMO_DATA_DESTINATION})

# The maintainer, as the package and its changelog and copyright file name them.
set(WAVEDEMO_MAINTAINER "wavedemo maintainers <maintainers@wavedemo.example>")

# The application's id names its AppStream description and the English edition's desktop entry; the Russian
# edition's entry adds ".ru". Each entry's StartupWMClass is the class of its edition's window.
set(WAVEDEMO_APP_ID example.wavedemo.WaveDemo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${WAVEDEMO_APP_ID}.desktop ${CMAKE_SOURCE_DIR}/packaging/${WAVEDEMO_APP_ID}.ru.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# A file written at configure time only when its contents change, so that what is made from it is not made again.
function(wavedemo_write_if_changed file contents)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL contents)
      return()
    endif()
  endif()
  file(WRITE ${file} "${contents}")
endfunction()

# The package's changelog: the repository's, with an entry for this build on top when it is not the release itself,
# so that its first line names the package's version.
set(WAVEDEMO_BUILD_NOTE "A build of commit ${WAVEDEMO_COMMIT}, after the release ${WAVEDEMO_RELEASE}.")
file(READ ${CMAKE_SOURCE_DIR}/packaging/debian/changelog changelog)
if(WAVEDEMO_COMMIT)
  string(PREPEND changelog "wavedemo (${WAVEDEMO_VERSION}) unstable; urgency=medium\n\n  * ${WAVEDEMO_BUILD_NOTE}\n\n"
                           " -- ${WAVEDEMO_MAINTAINER}  ${WAVEDEMO_COMMIT_DATE}\n\n")
endif()
wavedemo_write_if_changed(${WAVEDEMO_PACKAGING_DIR}/doc/changelog "${changelog}")

# The AppStream description names this build among its releases, as a development release of its commit's day.
set(WAVEDEMO_BUILD_RELEASE "")
if(WAVEDEMO_COMMIT)
  set(WAVEDEMO_BUILD_RELEASE
      "    <release version=\"${WAVEDEMO_VERSION}\" date=\"${WAVEDEMO_COMMIT_DAY}\" type=\"development\">\n"
      "      <description>\n        <p>${WAVEDEMO_BUILD_NOTE}</p>\n      </description>\n    </release>\n")
  string(REPLACE ";" "" WAVEDEMO_BUILD_RELEASE "${WAVEDEMO_BUILD_RELEASE}")
endif()
set(WAVEDEMO_METAINFO ${WAVEDEMO_PACKAGING_DIR}/${WAVEDEMO_APP_ID}.metainfo.xml)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${WAVEDEMO_APP_ID}.metainfo.xml ${WAVEDEMO_METAINFO} @ONLY)
install(FILES ${WAVEDEMO_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog, compressed as Debian keeps them (gzip -9, without a name or time inside). The pages
# of the commands are made by help2man from their --help and --version, with the prose of packaging/man/*.h2m, and
# dated by their commit; wavedemo_ru shares the page of wavedemo_en, through a relative link.
find_program(WAVEDEMO_HELP2MAN help2man REQUIRED)
set(help2man_environment)
if(WAVEDEMO_COMMIT_TIME)
  set(help2man_environment SOURCE_DATE_EPOCH=${WAVEDEMO_COMMIT_TIME})
endif()
set(WAVEDEMO_COMPRESSED_FILES)
# page | the command help2man runs | what the page is made from
foreach(page
    "wavedemo|${WAVEDEMO_PACKAGING_DIR}/wavedemo|${WAVEDEMO_PACKAGING_DIR}/wavedemo"
    "wavedemo_en|$<TARGET_FILE:wavedemo_en>|wavedemo_en"
    "wavecarpet|$<TARGET_FILE:wavecarpet>|wavecarpet")
  string(REPLACE "|" ";" page "${page}")
  list(GET page 0 name)
  list(GET page 1 command)
  list(GET page 2 made_from)
  set(include ${CMAKE_SOURCE_DIR}/packaging/man/${name}.h2m)
  set(output ${WAVEDEMO_PACKAGING_DIR}/man/${name}.1.gz)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E env ${help2man_environment}
            ${WAVEDEMO_HELP2MAN} --no-info --include=${include} --output=${WAVEDEMO_PACKAGING_DIR}/man/${name}.1 ${command}
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" gzip ${WAVEDEMO_PACKAGING_DIR}/man/${name}.1 ${output}
    DEPENDS ${made_from} ${include}
    COMMENT "Making the manual page ${name}(1) from ${name} --help"
    VERBATIM)
  list(APPEND WAVEDEMO_COMPRESSED_FILES ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
add_custom_command(OUTPUT ${WAVEDEMO_PACKAGING_DIR}/doc/changelog.gz
  COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" gzip ${WAVEDEMO_PACKAGING_DIR}/doc/changelog
          ${WAVEDEMO_PACKAGING_DIR}/doc/changelog.gz
  DEPENDS ${WAVEDEMO_PACKAGING_DIR}/doc/changelog
  COMMENT "Compressing the changelog"
  VERBATIM)
list(APPEND WAVEDEMO_COMPRESSED_FILES ${WAVEDEMO_PACKAGING_DIR}/doc/changelog.gz)
add_custom_target(wavedemo_compressed_docs ALL DEPENDS ${WAVEDEMO_COMPRESSED_FILES})
file(MAKE_DIRECTORY ${WAVEDEMO_PACKAGING_DIR}/man)
file(CREATE_LINK wavedemo_en.1.gz ${WAVEDEMO_PACKAGING_DIR}/man/wavedemo_ru.1.gz SYMBOLIC)
install(FILES ${WAVEDEMO_PACKAGING_DIR}/man/wavedemo_ru.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The licence: Debian's copyright file, in its machine-readable form, carries the text of LICENSE, each line
# indented by one space and each empty line written as " .".
file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
string(FIND "${license}" "Permission is hereby granted" start)
string(SUBSTRING "${license}" ${start} -1 license)
string(STRIP "${license}" license)
string(REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(WAVEDEMO_LICENSE_TEXT " ${license}")
configure_file(${CMAKE_SOURCE_DIR}/packaging/debian/copyright.in ${WAVEDEMO_PACKAGING_DIR}/doc/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
install(FILES ${WAVEDEMO_PACKAGING_DIR}/doc/copyright ${WAVEDEMO_PACKAGING_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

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
# Mesa (SDL opens libGL at run time), and the Liberation fonts behind arial.ttf. The X core fonts that
# SDL's message boxes are drawn with are recommended, as Debian wants of X font packages: without them a
# message still goes to standard error, with a line saying that no box could be shown.
set(CPACK_PACKAGE_NAME wavedemo)
set(CPACK_PACKAGE_VERSION ${WAVEDEMO_VERSION})
set(CPACK_PACKAGE_CONTACT ${WAVEDEMO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "wave-optics lecture demonstration")
# Lines of at most 80 characters, as Debian's tools show them.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Full-screen demonstrations of diffraction on a single slit, the Talbot effect\n"
    "of a grating and the Talbot and diffraction intensity carpets, computed from\n"
    "the Huygens-Fresnel principle, for lectures on a 1024 x 768 display.\n"
    "English (wavedemo) and Russian (wavedemo ru) editions, and wavecarpet,\n"
    "which prepares and inspects carpet files.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libglx-mesa0, libgl1-mesa-dri, libfreetype6, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
# Each build's package replaces the one an earlier build left, so that ./build/wavedemo_*.deb names one package.
configure_file(${CMAKE_SOURCE_DIR}/cmake/RemoveOlderPackages.cmake.in ${WAVEDEMO_PACKAGING_DIR}/RemoveOlderPackages.cmake
               @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${WAVEDEMO_PACKAGING_DIR}/RemoveOlderPackages.cmake)
include(CPack)
