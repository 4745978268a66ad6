# cmake -DREADELF=readelf -DPROGRAM=path -P check_hardened.cmake
#
# Fails unless the program's ELF file shows each hardening flag at work:
# -z relro a GNU_RELRO segment that, with -z now, covers the whole global
# offset table (full relro: a plain Debian link also has the segment, but
# leaves the table's lazily bound part, .got.plt, writable after it);
# -z now the BIND_NOW flag; the stack protector its failure handler;
# _FORTIFY_SOURCE the checked variants of the C library calls it could
# fortify (the program formats its texts with snprintf into fixed buffers).

function(readelf_output out)
  execute_process(COMMAND ${READELF} ${ARGN} ${PROGRAM}
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf ${ARGN} ${PROGRAM} failed: ${status}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# got_outside_relro SEGMENTS SECTIONS OUT: the sections of the global offset
# table that do not lie inside the GNU_RELRO segment, or "no GNU_RELRO
# segment".
function(got_outside_relro segments sections out)
  set(hex "[0-9a-fA-F]+")
  if(NOT segments MATCHES "GNU_RELRO +0x${hex} +(0x${hex}) +0x${hex} +0x${hex} +(0x${hex})")
    set(${out} "no GNU_RELRO segment" PARENT_SCOPE)
    return()
  endif()
  math(EXPR relro_start "${CMAKE_MATCH_1}")
  math(EXPR relro_end "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2}")
  set(outside)
  string(REGEX MATCHALL " (\\.got[.a-z]*) +PROGBITS +${hex} +${hex} +${hex}" tables "${sections}")
  foreach(table IN LISTS tables)
    string(REGEX MATCH "(\\.got[.a-z]*) +PROGBITS +(${hex}) +${hex} +(${hex})" _ "${table}")
    set(name ${CMAKE_MATCH_1})
    math(EXPR start "0x${CMAKE_MATCH_2}")
    math(EXPR end "0x${CMAKE_MATCH_2} + 0x${CMAKE_MATCH_3}")
    if(start LESS relro_start OR end GREATER relro_end)
      list(APPEND outside ${name})
    endif()
  endforeach()
  set(${out} "${outside}" PARENT_SCOPE)
endfunction()

readelf_output(segments --program-headers --wide)
readelf_output(sections --section-headers --wide)
readelf_output(dynamic --dynamic)
readelf_output(symbols --dyn-syms --wide)

set(missing)
got_outside_relro("${segments}" "${sections}" unprotected)
if(unprotected STREQUAL "no GNU_RELRO segment")
  list(APPEND missing "no GNU_RELRO segment (-z relro)")
elseif(unprotected)
  list(JOIN unprotected ", " tables)
  list(APPEND missing "${tables} outside the GNU_RELRO segment: partial relro only (-z relro with -z now)")
endif()
if(NOT dynamic MATCHES "BIND_NOW")
  list(APPEND missing "no BIND_NOW flag (-z now)")
endif()
if(NOT symbols MATCHES "__stack_chk_fail")
  list(APPEND missing "no __stack_chk_fail (-fstack-protector-strong)")
endif()
if(NOT symbols MATCHES "__[a-z]+printf_chk")
  list(APPEND missing "no fortified printf call such as __snprintf_chk (-D_FORTIFY_SOURCE)")
endif()
if(missing)
  list(JOIN missing "; " reasons)
  message(FATAL_ERROR "${PROGRAM} is not hardened: ${reasons}")
endif()
message(STATUS "${PROGRAM}: full relro, bind now, stack protector and fortified calls")
