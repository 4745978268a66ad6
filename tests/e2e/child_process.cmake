# The children of the tests and the benchmarks: a private Xvfb started with
# -displayfd, commands run with a bounded wait, a process's CPU time and
# wake-ups, the X round trips counted inside it; and
# the one reader of the files they write. Included by the tests and by the benchmarks,
# whichever comes first defines them.
if(TARGET pyrelux_child_process)
  return()
endif()
get_filename_component(pyrelux_tests_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
add_library(pyrelux_test_files STATIC ${pyrelux_tests_root}/tests/support/file_contents.cpp)
target_include_directories(pyrelux_test_files PUBLIC ${pyrelux_tests_root})

find_package(Threads REQUIRED)
add_library(pyrelux_child_process STATIC
  ${CMAKE_CURRENT_LIST_DIR}/xvfb_server.cpp ${CMAKE_CURRENT_LIST_DIR}/child_command.cpp
  ${CMAKE_CURRENT_LIST_DIR}/process_cpu_time.cpp ${CMAKE_CURRENT_LIST_DIR}/process_wake_ups.cpp
  ${CMAKE_CURRENT_LIST_DIR}/x_round_trip_count.cpp)
target_include_directories(pyrelux_child_process PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pyrelux_child_process PUBLIC pyrelux_test_files Threads::Threads)

# Loaded into the program with LD_PRELOAD: the time of every buffer swap,
# recorded from outside the program.
add_library(pyrelux_swap_timer MODULE ${pyrelux_tests_root}/tests/support/swap_timer.cpp)
target_link_libraries(pyrelux_swap_timer PRIVATE X11::X11 ${CMAKE_DL_LIBS})
set_target_properties(pyrelux_swap_timer PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# Loaded into the program with LD_PRELOAD: its frame clock held or run as a
# test's control file says.
add_library(pyrelux_held_clock MODULE ${pyrelux_tests_root}/tests/support/held_clock.cpp)
target_link_libraries(pyrelux_held_clock PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(pyrelux_held_clock PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
# Loaded into the program with LD_PRELOAD: the X replies it waits for,
# inside its display callback and outside it, in a file a test reads.
add_library(pyrelux_x_round_trips MODULE ${pyrelux_tests_root}/tests/support/x_round_trips.cpp)
target_link_libraries(pyrelux_x_round_trips PRIVATE ${CMAKE_DL_LIBS})
set_target_properties(pyrelux_x_round_trips PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
target_compile_definitions(pyrelux_child_process PRIVATE
  PYRELUX_X_ROUND_TRIP_COUNTER="$<TARGET_FILE:pyrelux_x_round_trips>")
add_dependencies(pyrelux_child_process pyrelux_x_round_trips)
