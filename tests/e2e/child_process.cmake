# The children of the tests and the benchmarks: a private Xvfb started with
# -displayfd, and commands run with a bounded wait. Included by the
# end-to-end tests and by the benchmarks, whichever comes first defines it.
if(TARGET pyrelux_child_process)
  return()
endif()
find_package(Threads REQUIRED)
add_library(pyrelux_child_process STATIC
  ${CMAKE_CURRENT_LIST_DIR}/xvfb_server.cpp ${CMAKE_CURRENT_LIST_DIR}/child_command.cpp)
target_include_directories(pyrelux_child_process PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pyrelux_child_process PUBLIC Threads::Threads)
