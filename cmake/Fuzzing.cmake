# libFuzzer targets of the parsers that read outside data (native build, clang only):
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DZV_FUZZ=ON
# or simply scripts/fuzz.sh. Every library of that build carries AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer's coverage instrumentation; each target is
# listed in fuzzers.txt of the build folder (name and seed corpus) and its corpus replay
# is a CTest entry labelled "fuzz".
option(ZV_FUZZ "Build the libFuzzer targets (needs clang as the compiler)" OFF)

if(ZV_FUZZ)
  if(ZV_WINDOWS)
    message(FATAL_ERROR "ZV_FUZZ is for the native build")
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR NOT CMAKE_C_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZV_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g
                      -fsanitize-coverage-ignorelist=${CMAKE_CURRENT_LIST_DIR}/fuzz_coverage_ignore.txt)
  add_link_options(-fsanitize=address,undefined)
  add_custom_target(zv_fuzzers)
  set(ZV_FUZZER_LIST ${CMAKE_BINARY_DIR}/fuzzers.txt)
  file(WRITE ${ZV_FUZZER_LIST} "")
endif()

# zv_add_fuzzer(<name> SOURCES ... [LIBS ...] CORPUS <folder> [MAX_LEN <bytes>])
# One libFuzzer program and the replay of its seed corpus; nothing without ZV_FUZZ. MAX_LEN
# caps the inputs libFuzzer makes up (its default is 4096, or the largest seed), for targets
# whose cost grows with the input, such as those that encipher it.
function(zv_add_fuzzer name)
  cmake_parse_arguments(ARG "" "CORPUS;MAX_LEN" "SOURCES;LIBS" ${ARGN})
  if(NOT ZV_FUZZ)
    return()
  endif()
  if(NOT IS_DIRECTORY "${ARG_CORPUS}")
    message(FATAL_ERROR "${name}: no seed corpus in ${ARG_CORPUS}")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(zv_fuzzers ${name})
  add_test(NAME ${name}_corpus COMMAND ${name} -runs=0 ${ARG_CORPUS})
  set_tests_properties(${name}_corpus PROPERTIES LABELS fuzz TIMEOUT 300)
  if(NOT ARG_MAX_LEN)
    set(ARG_MAX_LEN 0)
  endif()
  file(APPEND ${ZV_FUZZER_LIST} "${name} ${ARG_CORPUS} ${ARG_MAX_LEN}\n")
endfunction()
