# qz_add_test(<name> SOURCES <files...> LIBS <libs...> LABEL core|ui|integration [TIMEOUT <s>])
# One executable per test file; window tests run offscreen. The time limit
# fits the label (a hung test fails in minutes, not ten); sanitizer builds
# scale it with QZ_TEST_TIMEOUT_SCALE.
set(QZ_TEST_TIMEOUT_SCALE 1 CACHE STRING "Factor on every test's time limit (slow builds)")

function(qz_add_test name)
    cmake_parse_arguments(T "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
    if(NOT T_TIMEOUT)
        if(T_LABEL STREQUAL "integration")
            set(T_TIMEOUT 180)
        else()
            set(T_TIMEOUT 60)
        endif()
    endif()
    math(EXPR timeout "${T_TIMEOUT} * ${QZ_TEST_TIMEOUT_SCALE}")
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE qztestsupport ${T_LIBS} Qt6::Test)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        LABELS "${T_LABEL}"
        TIMEOUT ${timeout}
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QZ_TEST_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
endfunction()
