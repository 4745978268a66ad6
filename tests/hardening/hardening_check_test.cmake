# cmake -DCOMPILER=c++ -DREADELF=readelf -DCHECK=check_hardened.cmake
#       -DWORK=folder -P hardening_check_test.cmake
#
# The hardening check, shown to fail where it is meant to: a small program
# that formats into a fixed buffer, as the demo does, is linked with every
# hardening flag (the check passes), and then once without each flag, in
# the way that removes it even where the toolchain gives it by default (the
# check fails and names the flag). Debian's toolchain gives -z relro alone,
# so a plain link of it is also shown to fail.

cmake_minimum_required(VERSION 3.25)
set(all_flags -O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro -Wl,-z,now)

# NAME|FLAGS TAKEN OUT|FLAGS ADDED|WORDS THE FAILURE MUST SAY ("" to pass),
# flags apart by spaces
set(cases
  "hardened|||"
  "no_relro|-Wl,-z,relro|-Wl,-z,norelro|no GNU_RELRO segment (-z relro)"
  "lazy_binding|-Wl,-z,now|-Wl,-z,lazy|no BIND_NOW flag (-z now)"
  "no_stack_protector|-fstack-protector-strong|-fno-stack-protector|no __stack_chk_fail"
  "no_fortify|-D_FORTIFY_SOURCE=2|-U_FORTIFY_SOURCE|no fortified printf call"
  "plain_link|-fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro -Wl,-z,now||partial relro only")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(source "${WORK}/tiny.cpp")
file(WRITE "${source}" [=[
#include <cstdio>
int main(int argc, char** argv) {
    char line[64];
    std::snprintf(line, sizeof line, "%s %d", argv[0], argc);
    std::puts(line);
    return line[0] == 0;
}
]=])

set(failures)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 name)
  list(GET fields 1 taken_out)
  list(GET fields 2 added)
  list(GET fields 3 expected)
  separate_arguments(taken_out UNIX_COMMAND "${taken_out}")
  set(flags ${all_flags})
  if(taken_out)
    list(REMOVE_ITEM flags ${taken_out})
  endif()
  list(APPEND flags ${added})
  set(program "${WORK}/${name}")
  execute_process(COMMAND ${COMPILER} ${flags} ${source} -o ${program}
                  RESULT_VARIABLE built ERROR_VARIABLE build_errors)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "${name}: ${COMPILER} ${flags} failed: ${build_errors}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DREADELF=${READELF} -DPROGRAM=${program} -P ${CHECK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # CMake wraps its messages; the words are looked for in one line.
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  if(expected STREQUAL "")
    if(NOT status EQUAL 0)
      list(APPEND failures "${name}: the check fails a build with every flag: ${said}")
    endif()
  elseif(status EQUAL 0)
    list(APPEND failures "${name}: the check passes a build linked with ${flags}")
  else()
    string(FIND "${said}" "${expected}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: the check fails without saying '${expected}': ${said}")
    endif()
  endif()
  message(STATUS "${name}: ${flags} -> ${status}")
endforeach()
if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "${text}")
endif()
