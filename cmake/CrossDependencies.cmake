# When cross-building (for Windows with MinGW-w64) the target has no packages of its own:
# GoogleTest is built for it from Debian's sources, and the header-only CLI11 and
# nlohmann-json are taken from the build host. find_package() for each is answered from
# the redirects folder, so the rest of the build is the same as a native one.
set(ZAV_REDIRECTS ${CMAKE_BINARY_DIR}/find-package-redirects)
set(CMAKE_FIND_PACKAGE_REDIRECTS_DIR ${ZAV_REDIRECTS})
file(MAKE_DIRECTORY ${ZAV_REDIRECTS})

# Only these libraries' own folders of the host's /usr/include are seen, never the host's
# C library headers, which would shadow the target's.
function(zav_host_header_library package target version)
  set(include_dir ${CMAKE_BINARY_DIR}/host-headers/${package})
  foreach(folder IN LISTS ARGN)
    file(MAKE_DIRECTORY ${include_dir})
    file(CREATE_LINK /usr/include/${folder} ${include_dir}/${folder} SYMBOLIC)
  endforeach()
  string(TOLOWER ${package} lower)
  file(WRITE ${ZAV_REDIRECTS}/${lower}-config.cmake
    "if(NOT TARGET ${target})\n"
    "  add_library(${target} INTERFACE IMPORTED GLOBAL)\n"
    "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${include_dir}\")\n"
    "endif()\n")
  file(WRITE ${ZAV_REDIRECTS}/${lower}-config-version.cmake
    "set(PACKAGE_VERSION ${version})\n"
    "if(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n"
    "  set(PACKAGE_VERSION_COMPATIBLE FALSE)\n"
    "else()\n"
    "  set(PACKAGE_VERSION_COMPATIBLE TRUE)\n"
    "endif()\n")
endfunction()

zav_host_header_library(CLI11 CLI11::CLI11 2.1.2 CLI)
zav_host_header_library(nlohmann_json nlohmann_json::nlohmann_json 3.11.2 nlohmann)

if(ZAV_BUILD_TESTS)
  set(ZAV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's libgtest-dev)")
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${ZAV_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
  file(WRITE ${ZAV_REDIRECTS}/gtest-config.cmake "set(GTest_FOUND TRUE)\n")
  file(WRITE ${ZAV_REDIRECTS}/gtest-config-version.cmake
    "set(PACKAGE_VERSION 1.12.1)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
endif()
