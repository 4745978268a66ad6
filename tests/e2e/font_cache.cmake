# Makes the test sessions' shared font cache once a run: a fontconfig client
# (fc-list) with the sessions' fontconfig file scans each font folder whose
# cache is missing or stale and writes the cache into the run's folder,
# CACHE_DIR. Not fc-cache: it also removes the stale caches of every cache
# folder it may write to, which for root is the system's.
# cmake -DCONFIG=FILE -DCACHE_DIR=DIR -P font_cache.cmake
find_program(fc_list fc-list)
if(NOT fc_list)
  message(FATAL_ERROR "fc-list (fontconfig) is missing; bash tools/install_packages.sh test installs it")
endif()
file(REMOVE_RECURSE "${CACHE_DIR}")
file(MAKE_DIRECTORY "${CACHE_DIR}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env "FONTCONFIG_FILE=${CONFIG}" ${fc_list} --format "%{file}\\n"
  OUTPUT_VARIABLE fonts
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "fc-list with ${CONFIG} failed (${status})")
endif()
string(REGEX MATCHALL "\n" lines "${fonts}")
list(LENGTH lines font_count)
file(GLOB written "${CACHE_DIR}/*.cache-*")
list(LENGTH written written_count)
# With the system's cache valid for every folder, nothing needs writing:
# the sessions read that one.
message(STATUS "${font_count} fonts; ${written_count} folder caches written into ${CACHE_DIR}, "
               "the others valid in the system's cache")
