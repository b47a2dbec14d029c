# QZ_SANITIZE: address and undefined-behaviour sanitizers on everything.
# QZ_FUZZ: the same, plus libFuzzer coverage on every library, so each fuzz
# target runs on the libraries' own instrumented sources (clang only).
option(QZ_SANITIZE "Build with the address and undefined-behaviour sanitizers" OFF)
option(QZ_FUZZ "Build the libFuzzer targets; needs clang++" OFF)

if(QZ_SANITIZE OR QZ_FUZZ)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(QZ_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QZ_FUZZ needs clang++ (use the fuzz preset)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# qz_add_fuzzer(<name> SOURCES <harness...> LIBS <libs...> [SEEDS <dirs...>] [DICT <file>])
#
# With QZ_FUZZ the harness becomes a libFuzzer program; run it as
#   <name> -dict=<DICT> -max_total_time=300 <corpus dir> <SEEDS...>
# Otherwise it is built with a small replay driver and every seed (and every
# regression input kept beside them) runs through it as a test, so the
# harness keeps compiling and what a fuzzer once found stays fixed.
function(qz_add_fuzzer name)
    cmake_parse_arguments(F "" "DICT" "SOURCES;LIBS;SEEDS" ${ARGN})
    add_executable(${name} ${F_SOURCES})
    target_link_libraries(${name} PRIVATE ${F_LIBS})
    if(QZ_FUZZ)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        # -runs=0 only replays the seeds: a quick check that the fuzzer
        # build still takes every input it was given.
        add_test(NAME ${name} COMMAND ${name} -runs=0 ${F_SEEDS})
        set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 120)
    else()
        target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/FuzzReplay.cpp)
        add_test(NAME ${name} COMMAND ${name} ${F_SEEDS})
        set_tests_properties(${name} PROPERTIES LABELS core TIMEOUT 60)
    endif()
endfunction()
