# cmake -DREADELF=readelf -DPROGRAM=path -P check_hardened.cmake
#
# Fails unless the program's ELF file shows each hardening flag at work:
# -z relro a GNU_RELRO segment, -z now the BIND_NOW flag, the stack
# protector its failure handler, _FORTIFY_SOURCE the checked variants of
# the C library calls it could fortify (the program formats its texts with
# snprintf into fixed buffers).

function(readelf_output out)
  execute_process(COMMAND ${READELF} ${ARGN} ${PROGRAM}
                  OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "readelf ${ARGN} ${PROGRAM} failed: ${status}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

readelf_output(segments --program-headers --wide)
readelf_output(dynamic --dynamic)
readelf_output(symbols --dyn-syms --wide)

set(missing)
if(NOT segments MATCHES "GNU_RELRO")
  list(APPEND missing "no GNU_RELRO segment (-z relro)")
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
message(STATUS "${PROGRAM}: relro, bind now, stack protector and fortified calls")
