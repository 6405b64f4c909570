# `cpack` (in the build folder) makes a Debian package of everything the
# install step puts in place. Library dependencies come from dpkg-shlibdeps;
# the packages below are the ones loaded at run time as plugins, which it
# cannot see.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME varnel)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}")
set(CPACK_PACKAGE_VENDOR "The Varnel developers")
set(CPACK_PACKAGE_CONTACT "The Varnel developers <varnel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop video converter for Flash video files")
set(CPACK_PACKAGE_DESCRIPTION
  "Varnel converts Flash video files into MPEG, general video and audio-only\n"
  "formats, with trimming, cropping, picture effects, text and picture\n"
  "watermarks and a preview player. varnel-cli converts without windows.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://varnel.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# qt6-qpa-plugins: the X11 and Wayland window system plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The desktop's own folder dialog under GTK desktops, and the SVG icon
# engine that draws the window icon.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-gtk-platformtheme, libqt6svg6")

include(CPack)
