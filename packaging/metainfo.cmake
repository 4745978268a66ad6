# The AppStream metainfo, through which software centres list Pyrelux,
# installed as share/metainfo/<id>.metainfo.xml. Included by
# packaging/CMakeLists.txt after changelog.cmake, whose release versions and
# dates it lists.
include(GNUInstallDirs)

# There is no hosting yet: without a URL the metainfo has no element for it
# at all, as a placeholder would be shown to users as if it were real.
set(PYRELUX_HOMEPAGE_URL "" CACHE STRING "Home page named in the metainfo; empty for none")
set(PYRELUX_SCREENSHOT_URL "" CACHE STRING
    "Address of a PNG screenshot named in the metainfo; empty for none")

# pyrelux_xml_text(TEXT OUT): TEXT with the characters XML reserves escaped.
function(pyrelux_xml_text text out)
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  string(REPLACE "\"" "&quot;" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(PYRELUX_METAINFO_URLS "")
if(PYRELUX_HOMEPAGE_URL)
  pyrelux_xml_text("${PYRELUX_HOMEPAGE_URL}" url)
  string(APPEND PYRELUX_METAINFO_URLS "  <url type=\"homepage\">${url}</url>\n")
endif()
if(PYRELUX_SCREENSHOT_URL)
  pyrelux_xml_text("${PYRELUX_SCREENSHOT_URL}" url)
  string(APPEND PYRELUX_METAINFO_URLS
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The particle cloud, the planet and its moon</caption>\n"
    "      <image type=\"source\">${url}</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()

set(PYRELUX_METAINFO_RELEASES "")
list(LENGTH PYRELUX_RELEASE_VERSIONS pyrelux_release_count)
math(EXPR pyrelux_last_release "${pyrelux_release_count} - 1")
foreach(index RANGE ${pyrelux_last_release})
  list(GET PYRELUX_RELEASE_VERSIONS ${index} version)
  list(GET PYRELUX_RELEASE_DATES ${index} date)
  string(APPEND PYRELUX_METAINFO_RELEASES "    <release version=\"${version}\" date=\"${date}\"/>\n")
endforeach()

set(pyrelux_metainfo ${CMAKE_CURRENT_BINARY_DIR}/${PYRELUX_APP_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/metainfo.xml.in ${pyrelux_metainfo} @ONLY)
install(FILES ${pyrelux_metainfo} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
