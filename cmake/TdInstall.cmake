# Install rules and the Debian package.
#
#   cmake --install build --prefix PREFIX
#
# puts the game in PREFIX/games and its data in PREFIX/share/tumbledrift/data,
# where the installed game looks when there is no data folder beside it; adds
# the desktop entry with its launcher, the icons, the AppStream metadata, the
# manual pages, the licence and the change logs; and the score server (in
# PREFIX/bin) with an example systemd unit. The layout under PREFIX is fixed
# (games, bin, share, libexec): the game and its launcher find each other and
# the data through it, wherever PREFIX is.
#
#   cd build && cpack -G DEB
#
# makes the Debian package (installs into /usr), and
#
#   cd build && cpack --config CPackSourceConfig.cmake
#
# the source tarball tumbledrift-VERSION.tar.gz.

set(TD_APP_ID org.tumbledrift.Tumbledrift)
set(TD_PACKAGE_MAINTAINER "Tumbledrift developers <tumbledrift@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
# The Debian revision of this release's package.
set(TD_DEB_VERSION ${PROJECT_VERSION}-1)
set(td_packaging ${CMAKE_SOURCE_DIR}/packaging)
set(td_made ${CMAKE_BINARY_DIR}/packaging)

if(TARGET tumbledrift)
  install(TARGETS tumbledrift RUNTIME DESTINATION games)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/ DESTINATION share/tumbledrift/data)

# The desktop entry starts the game through this launcher, in a folder of its
# own under the user's data folder, so the saved record stays between runs.
install(PROGRAMS ${td_packaging}/tumbledrift-desktop DESTINATION libexec/tumbledrift)

file(GLOB td_icons CONFIGURE_DEPENDS ${td_packaging}/icons/*.png)
foreach(icon ${td_icons})
  get_filename_component(size ${icon} NAME_WE)
  install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${TD_APP_ID}.png)
endforeach()

# The version and the release date reach the metadata, the manual pages and
# the Debian change log from the project; the man pages and change logs are
# installed compressed (gzip -9n: no name or time stamp, the same bytes every
# build).
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C date -u -R -d ${TD_RELEASE_DATE}
                OUTPUT_VARIABLE TD_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(${td_packaging}/${TD_APP_ID}.metainfo.xml.in ${td_made}/${TD_APP_ID}.metainfo.xml @ONLY)
configure_file(${td_packaging}/tumbledrift.6.in ${td_made}/tumbledrift.6 @ONLY)
configure_file(${td_packaging}/tumbledrift-scores.1.in ${td_made}/tumbledrift-scores.1 @ONLY)
configure_file(${td_packaging}/changelog.Debian.in ${td_made}/changelog.Debian @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/CHANGELOG.md ${td_made}/changelog COPYONLY)
set(td_compressed)
foreach(file tumbledrift.6 tumbledrift-scores.1 changelog.Debian changelog)
  add_custom_command(OUTPUT ${td_made}/${file}.gz
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$1.gz\"" sh ${td_made}/${file}
    DEPENDS ${td_made}/${file}
    VERBATIM)
  list(APPEND td_compressed ${td_made}/${file}.gz)
endforeach()
add_custom_target(td_packaging_files ALL DEPENDS ${td_compressed})

install(FILES ${td_made}/${TD_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${td_made}/tumbledrift.6.gz DESTINATION share/man/man6)
install(FILES ${td_packaging}/copyright ${td_made}/changelog.Debian.gz ${td_made}/changelog.gz
        DESTINATION share/doc/tumbledrift)
# What lintian would flag and is so on purpose, each with its reason.
install(FILES ${td_packaging}/lintian-overrides DESTINATION share/lintian/overrides RENAME tumbledrift)

if(TARGET tumbledrift-scores)
  install(TARGETS tumbledrift-scores RUNTIME DESTINATION bin)
  install(FILES ${td_made}/tumbledrift-scores.1.gz DESTINATION share/man/man1)
  set(td_install_unit ON)
else()
  set(td_install_unit OFF)
endif()

# The desktop entry and the systemd unit name absolute paths, which are only
# known once the prefix is: they are written at install time, with the paths
# quoted the way each file format wants (a prefix may hold spaces or quotes).
install(CODE "
  set(td_packaging \"${td_packaging}\")
  set(td_stage \"${CMAKE_BINARY_DIR}/packaging-staged\")
  set(td_app_id \"${TD_APP_ID}\")
  set(td_install_unit ${td_install_unit})
")
install(CODE [[
  string(FIND "${CMAKE_INSTALL_PREFIX}" "\n" newline)
  if(NOT newline EQUAL -1)
    message(FATAL_ERROR "The install prefix holds a line break; a desktop entry cannot name it.")
  endif()
  file(MAKE_DIRECTORY "${td_stage}")

  # Desktop entry: one quoted argument, with \ " ` $ escaped, every backslash
  # then doubled for the string value, and % written as %%.
  set(exec "${CMAKE_INSTALL_PREFIX}/libexec/tumbledrift/tumbledrift-desktop")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  file(READ "${td_packaging}/${td_app_id}.desktop.in" text)
  string(REPLACE "@TD_DESKTOP_EXEC@" "\"${exec}\"" text "${text}")
  file(WRITE "${td_stage}/${td_app_id}.desktop" "${text}")
  file(INSTALL "${td_stage}/${td_app_id}.desktop" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications")

  # systemd unit: one quoted word, with \ and " escaped, % as %% and $ as $$.
  if(td_install_unit)
    set(exec "${CMAKE_INSTALL_PREFIX}/bin/tumbledrift-scores")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    string(REPLACE "$" "$$" exec "${exec}")
    file(READ "${td_packaging}/tumbledrift-scores.service.in" text)
    string(REPLACE "@TD_SERVER_EXEC@" "\"${exec}\"" text "${text}")
    file(WRITE "${td_stage}/tumbledrift-scores.service" "${text}")
    file(INSTALL "${td_stage}/tumbledrift-scores.service"
         DESTINATION "${CMAKE_INSTALL_PREFIX}/share/doc/tumbledrift/examples")
  endif()
]])

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tumbledrift)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_VENDOR "Tumbledrift developers")
set(CPACK_PACKAGE_CONTACT "${TD_PACKAGE_MAINTAINER}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/TdCPackOptions.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: flap a small bird through generated levels")
set(CPACK_PACKAGE_DESCRIPTION
    "Tumbledrift is a single-player 2D arcade game. You steer a small bird left
and right and flap it upward against gravity through a generated level. Each
level holds five coloured perches: land on them in colour order, then on the
goal block, and the next level slides in. Hazards, spinners and a comet cost
a life while you are in the air; three difficulties.

The package also holds the score server, tumbledrift-scores, with an example
systemd unit for it.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TD_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Run-time dependencies come from the binaries themselves (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# The source tarball: the source tree without build folders, version control
# or caches, unpacked into tumbledrift-VERSION/.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_PACKAGE_FILE_NAME tumbledrift-${PROJECT_VERSION})
set(CPACK_VERBATIM_VARIABLES ON)
string(REPLACE "." "\\." td_source_pattern "${CMAKE_SOURCE_DIR}")
string(REPLACE "+" "\\+" td_source_pattern "${td_source_pattern}")
set(CPACK_SOURCE_IGNORE_FILES
    "^${td_source_pattern}/\\.git(/|$)"
    "^${td_source_pattern}/build[^/]*/"
    "^${td_source_pattern}/\\.cache/"
    "/node_modules/"
    "/compile_commands\\.json$")
include(CPack)
