# cmake -DSOURCE_DIR=... -DWORK_DIR=... -P build_package.cmake
# Makes the Debian package as a packager does, from the package configure
# preset, but in WORK_DIR rather than the preset's folder in the source
# tree: WORK_DIR/build is configured afresh and built, cpack writes the
# package into WORK_DIR/out, and it is unpacked into WORK_DIR/root.
set(build ${WORK_DIR}/build)
set(out ${WORK_DIR}/out)
set(root ${WORK_DIR}/root)
# Few jobs: the other tests of the run share the machine.
set(build_jobs 4)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${output}")
  endif()
endfunction()

run("configuring with the package preset"
    ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} --preset package --fresh)
run("building" ${CMAKE_COMMAND} --build ${build} --parallel ${build_jobs})
file(REMOVE_RECURSE ${out} ${root})
# Files staged under the default umask of the user would carry its modes
# into the package.
run("cpack" sh -c "umask 022 && exec \"$0\" -G DEB --config \"$1\" -B \"$2\""
    ${CMAKE_CPACK_COMMAND} ${build}/CPackConfig.cmake ${out})
file(GLOB packages ${out}/*.deb)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack wrote ${count} packages into ${out}: ${packages}")
endif()
run("unpacking ${packages}" dpkg-deb -x ${packages} ${root})
