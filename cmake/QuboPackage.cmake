# The Debian package: `cpack -G DEB` in a build tree (./run.sh package does it for build-release)
# gives qubo_VERSION_ARCH.deb with what `cmake --install` puts in place under /usr: the program,
# its network module, its desktop entry and its icons.

set(QUBO_PACKAGE_MAINTAINER "QUBO developers <qubo@example.org>" CACHE STRING
    "Maintainer field of the Debian package")

set(CPACK_PACKAGE_NAME qubo)
set(CPACK_PACKAGE_VENDOR "QUBO developers")
set(CPACK_PACKAGE_CONTACT "${QUBO_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop front end for the YouTube video site")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "QUBO searches the video site and shows results and watch pages in tabs, as a\n"
    "web browser does; it plays and downloads videos with external programs (mpv\n"
    "and youtube-dl by default). Bookmarks, the history and a playlist are kept as\n"
    "plain text files in ~/.qubo/.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)              # qubo_1.0.0_amd64.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUBO_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program and its module link, read from them by dpkg-shlibdeps (Qt, libcurl,
# simdjson, the C++ runtime); and Qt's platform plugins, which it loads rather than links, so
# a window can open.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The default player and downloader of the settings.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mpv, youtube-dl | yt-dlp")

include(CPack)
