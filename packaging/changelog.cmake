# The release history, kept in packaging/changelog in Debian's format,
# newest entry first. Included by packaging/CMakeLists.txt; it
#  - stops the configure when the newest entry's version is not the
#    project's, so that a release cannot go out under two numbers;
#  - writes the changelog that is installed, with the maintainer setting in
#    every entry's trailer line;
#  - sets PYRELUX_RELEASE_VERSIONS and PYRELUX_RELEASE_DATES (ISO dates),
#    one item per entry, newest first, and PYRELUX_RELEASE_DATE, the newest
#    entry's date, for the metainfo and the manual page.

set(pyrelux_changelog ${CMAKE_CURRENT_LIST_DIR}/changelog)
set(pyrelux_month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)

# Every entry opens with "pyrelux (VERSION) DISTRIBUTION; urgency=..." and
# closes with " -- NAME <ADDRESS>  Www, DD Mon YYYY HH:MM:SS +ZZZZ". The
# patterns stop before the header's semicolon, which CMake reads as a list
# separator.
set(pyrelux_entry_header "\npyrelux \\([^)\n]+\\)")
set(pyrelux_entry_trailer "\n -- [^\n]+>  [A-Z][a-z][a-z], [ 0-9]?[0-9] [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9]")

# pyrelux_changelog_date(TRAILER OUT): the trailer line's date as YYYY-MM-DD.
function(pyrelux_changelog_date trailer out)
  string(REGEX MATCH "([ 0-9]?[0-9]) ([A-Z][a-z][a-z]) ([0-9]+)$" date "${trailer}")
  string(STRIP "${CMAKE_MATCH_1}" day)
  set(year ${CMAKE_MATCH_3})
  list(FIND pyrelux_month_names "${CMAKE_MATCH_2}" month)
  if(month LESS 0)
    message(FATAL_ERROR "${pyrelux_changelog}: no month is called ${CMAKE_MATCH_2}:${trailer}")
  endif()
  math(EXPR month "${month} + 1")
  foreach(part day month)
    string(LENGTH "${${part}}" digits)
    if(digits EQUAL 1)
      set(${part} 0${${part}})
    endif()
  endforeach()
  set(${out} "${year}-${month}-${day}" PARENT_SCOPE)
endfunction()

# pyrelux_read_changelog(TEXT VERSIONS DATES): the entries' versions and
# dates, newest first; stops at anything that is not one header and one
# trailer line per entry.
function(pyrelux_read_changelog text versions_out dates_out)
  string(REGEX MATCHALL "${pyrelux_entry_header}" headers "\n${text}")
  string(REGEX MATCHALL "${pyrelux_entry_trailer}" trailers "\n${text}")
  list(LENGTH headers entry_count)
  list(LENGTH trailers trailer_count)
  if(entry_count EQUAL 0 OR NOT entry_count EQUAL trailer_count)
    message(FATAL_ERROR "${pyrelux_changelog}: expected entries of the form\n"
      "pyrelux (VERSION) unstable; urgency=medium ... -- NAME <ADDRESS>  Www, DD Mon YYYY HH:MM:SS +ZZZZ\n"
      "and found ${entry_count} header lines and ${trailer_count} trailer lines")
  endif()
  set(versions)
  foreach(header ${headers})
    string(REGEX REPLACE ".*\\((.*)\\)" "\\1" version "${header}")
    list(APPEND versions "${version}")
  endforeach()
  set(dates)
  foreach(trailer ${trailers})
    pyrelux_changelog_date("${trailer}" date)
    list(APPEND dates ${date})
  endforeach()
  set(${versions_out} "${versions}" PARENT_SCOPE)
  set(${dates_out} "${dates}" PARENT_SCOPE)
endfunction()

set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${pyrelux_changelog})
file(READ ${pyrelux_changelog} pyrelux_changelog_text)
pyrelux_read_changelog("${pyrelux_changelog_text}" PYRELUX_RELEASE_VERSIONS PYRELUX_RELEASE_DATES)
list(GET PYRELUX_RELEASE_VERSIONS 0 pyrelux_newest_version)
if(NOT pyrelux_newest_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "${pyrelux_changelog}: the newest entry is version "
    "${pyrelux_newest_version}, but the project's version is ${PROJECT_VERSION}. "
    "Add an entry for ${PROJECT_VERSION} on top, or set the version in the "
    "top CMakeLists.txt's project() to the release the changelog names.")
endif()
list(GET PYRELUX_RELEASE_DATES 0 PYRELUX_RELEASE_DATE)

# The installed changelog names the maintainer of this build in every
# trailer. It is written only when it changes, so the compressed copy is
# made again only then.
string(REGEX REPLACE "\n -- [^\n]+>  " "\n -- ${PYRELUX_MAINTAINER}  "
       pyrelux_changelog_text "\n${pyrelux_changelog_text}")
string(SUBSTRING "${pyrelux_changelog_text}" 1 -1 pyrelux_changelog_text)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/changelog.new "${pyrelux_changelog_text}")
configure_file(${CMAKE_CURRENT_BINARY_DIR}/changelog.new ${CMAKE_CURRENT_BINARY_DIR}/changelog COPYONLY)
