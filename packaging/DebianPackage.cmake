# `cpack -G DEB` makes zavhdrinfo_VERSION-RELEASE_ARCH.deb from the install rules.
set(CPACK_PACKAGE_NAME zavhdrinfo)
set(CPACK_PACKAGE_VENDOR "ZavHdrInfo maintainers")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZAV_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "inspect, make and verify the headers of ZAV media clips")
set(CPACK_PACKAGE_DESCRIPTION
  "ZavHdrInfo looks after the 96-byte .zav_hdr header beside every ZAV clip.\n"
  "The window (ZavHdrInfo) and the command line (zavhdr) show what a header\n"
  "records, rename .mp4, .3gp and .k3g clips to .zav and write their headers,\n"
  "and check folders of clips against their headers.")
list(JOIN CPACK_PACKAGE_DESCRIPTION "" CPACK_PACKAGE_DESCRIPTION)
set(CPACK_STRIP_FILES ON)
# The package lands in the build tree, wherever cpack is run from.
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The libraries the binaries link come from dpkg-shlibdeps; what they load at run time
# does not show in them: Qt's platform plugins, and the font the Korean texts are set in.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(ZAV_BUILD_GUI)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-nanum")
  # Qt's own dialogs read in the user's language with these; without them they stay English.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
endif()

include(CPack)
