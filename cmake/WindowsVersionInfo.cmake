# The version information of a Windows program, as Explorer's Details tab and installers
# read it: the project's version, the product's name and the file's own description.
set(ZAV_VERSION_INFO_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/VersionInfo.rc.in)

function(zav_add_version_info target description)
  # Four numbers always; a part the project's version leaves out is 0.
  set(numbers)
  foreach(part IN ITEMS MAJOR MINOR PATCH TWEAK)
    if(PROJECT_VERSION_${part} STREQUAL "")
      list(APPEND numbers 0)
    else()
      list(APPEND numbers ${PROJECT_VERSION_${part}})
    endif()
  endforeach()
  list(JOIN numbers "," ZAV_VERSION_NUMBERS)
  list(JOIN numbers "." ZAV_VERSION_TEXT)
  set(ZAV_FILE_DESCRIPTION ${description})
  set(ZAV_INTERNAL_NAME ${target})
  set(ZAV_FILE_NAME ${target}.exe)
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${ZAV_VERSION_INFO_TEMPLATE} ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
endfunction()
