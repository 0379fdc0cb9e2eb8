# Native build: the portable layers, host tools, unit tests, benchmarks and fuzz targets.

# The one reader of the string table: the unit tests' and the fuzzers' Strings, and string-table,
# which prints a text of it for the scripts.
add_library(kova_string_table STATIC ${CMAKE_SOURCE_DIR}/tools/string-table/string_table.cpp)
target_include_directories(kova_string_table PUBLIC ${CMAKE_SOURCE_DIR}/tools/string-table)
target_compile_options(kova_string_table PRIVATE -Werror)

if(KOVA_FUZZ)
    # The in-memory ports, for targets that run a whole procedure.
    file(GLOB KOVA_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
    add_library(kova_fuzz_support STATIC ${KOVA_SUPPORT_SOURCES})
    target_compile_definitions(kova_fuzz_support PRIVATE KOVA_STRINGS_RC="${KOVA_STRINGS_RC}"
        KOVA_RESOURCE_IDS_H="${KOVA_RESOURCE_IDS_H}")
    target_link_libraries(kova_fuzz_support PUBLIC kova_operations kova_render kova_string_table)
    file(GLOB KOVA_FUZZERS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/*_fuzz.cpp)
    foreach(src ${KOVA_FUZZERS})
        get_filename_component(name ${src} NAME_WE)
        add_executable(${name} ${src})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        target_compile_definitions(${name} PRIVATE KOVA_STRINGS_RC="${KOVA_STRINGS_RC}"
            KOVA_RESOURCE_IDS_H="${KOVA_RESOURCE_IDS_H}")
        target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(${name} PRIVATE kova_fuzz_support)
    endforeach()
    return()
endif()

find_package(OpenSSL REQUIRED COMPONENTS Crypto)
# The POSIX adapters of the platform layer's ports, for the host tools and the tests.
add_library(kova_posix STATIC ${CMAKE_SOURCE_DIR}/setup/platform/files_posix.cpp
    ${CMAKE_SOURCE_DIR}/setup/platform/hashing_posix.cpp)
target_compile_options(kova_posix PRIVATE -Werror)
target_link_libraries(kova_posix PUBLIC kova_platform OpenSSL::Crypto)

file(GLOB KOVA_SETUP_PACK_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/setup-pack/*.cpp)
add_executable(setup-pack ${KOVA_SETUP_PACK_SOURCES})
target_include_directories(setup-pack PRIVATE ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(setup-pack PRIVATE KOVA_VERSION="${KOVA_VERSION}")
find_package(Threads REQUIRED)
target_link_libraries(setup-pack PRIVATE kova_archive kova_posix Threads::Threads)

add_executable(scramble-text tools/scramble-text/main.cpp)
target_link_libraries(scramble-text PRIVATE kova_text kova_posix)

add_executable(string-table tools/string-table/main.cpp)
target_link_libraries(string-table PRIVATE kova_string_table)

# The SetupDialog layout for the scripts (tests/e2e/lib/checks.sh): name, offset, width and kind of each field.
add_executable(record-layout tools/record-layout/main.cpp)
target_link_libraries(record-layout PRIVATE kova_configuration)

if(KOVA_BENCH)
    find_package(benchmark REQUIRED)
    file(GLOB KOVA_BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*_bench.cpp)
    foreach(src ${KOVA_BENCH_SOURCES})
        get_filename_component(name ${src} NAME_WE)
        add_executable(${name} ${src})
        target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_BINARY_DIR}/generated)
        target_link_libraries(${name} PRIVATE kova_operations kova_render kova_posix benchmark::benchmark)
    endforeach()
endif()
if(NOT KOVA_UNIT_TESTS)
    return()
endif()

enable_testing()
# GoogleTest as installed: compiling it again under the sanitizers took a minute of the unit build
# and checked nothing of KOVA's. KOVA_GOOGLETEST_DIR names sources to build with the tests instead.
if(KOVA_GOOGLETEST_DIR)
    if(NOT EXISTS ${KOVA_GOOGLETEST_DIR}/CMakeLists.txt)
        message(FATAL_ERROR "no GoogleTest sources in ${KOVA_GOOGLETEST_DIR}")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    add_subdirectory(${KOVA_GOOGLETEST_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
    find_package(GTest 1.12 CONFIG)
    if(NOT GTest_FOUND)
        message(FATAL_ERROR "no GoogleTest libraries: install Debian's libgtest-dev and libgmock-dev (scripts/deps) "
            "or set KOVA_GOOGLETEST_DIR to GoogleTest's sources")
    endif()
endif()

file(GLOB KOVA_SUPPORT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
file(GLOB KOVA_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*_test.cpp)
add_executable(unit_tests ${KOVA_TEST_SOURCES} ${KOVA_SUPPORT_SOURCES})
target_include_directories(unit_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support ${CMAKE_BINARY_DIR}/generated)
target_compile_definitions(unit_tests PRIVATE KOVA_STRINGS_RC="${KOVA_STRINGS_RC}"
    KOVA_RESOURCE_IDS_H="${KOVA_RESOURCE_IDS_H}" KOVA_VERSION="${KOVA_VERSION}"
    KOVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(unit_tests PRIVATE kova_program kova_posix kova_string_table GTest::gtest_main GTest::gmock)
kova_layer_probes()

# One CTest test per file of tests/unit/, unit.FILE, running the suites that file defines in one
# process of unit_tests: a process per case spends most of its time starting under the sanitizers.
# A failure names the file, and its output the case. A suite belongs to one file, so that no case
# runs twice; unit.every_suite_registered proves that every suite the program holds runs in one.
# Editing a test file registers its suites anew at the next build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${KOVA_TEST_SOURCES})
set(KOVA_UNIT_SUITES "")
foreach(src ${KOVA_TEST_SOURCES})
    get_filename_component(name ${src} NAME_WE)
    file(STRINGS ${src} definitions REGEX "^(TEST|TEST_F|TEST_P)\\([A-Za-z0-9_]+,")
    list(TRANSFORM definitions REPLACE "^[A-Z_]+\\(([A-Za-z0-9_]+),.*$" "\\1")
    list(REMOVE_DUPLICATES definitions)
    set(filters "")
    foreach(suite ${definitions})
        get_property(owner GLOBAL PROPERTY kova_suite_${suite})
        if(owner)
            message(FATAL_ERROR "test suite ${suite} is defined in ${owner} and in ${name}.cpp: give each file its own suites")
        endif()
        set_property(GLOBAL PROPERTY kova_suite_${suite} ${name}.cpp)
        # A parameterised suite's cases are named INSTANTIATION/SUITE.CASE/N.
        list(APPEND filters "${suite}.*" "*/${suite}.*")
    endforeach()
    list(APPEND KOVA_UNIT_SUITES ${definitions})
    list(JOIN filters ":" filter)
    add_test(NAME unit.${name} COMMAND unit_tests --gtest_filter=${filter} --gtest_brief=1)
    set_tests_properties(unit.${name} PROPERTIES LABELS unit FIXTURES_REQUIRED unit_build)
endforeach()
add_test(NAME unit.every_suite_registered COMMAND ${CMAKE_COMMAND} -DUNIT_TESTS=$<TARGET_FILE:unit_tests>
    "-DSUITES=${KOVA_UNIT_SUITES}" -P ${CMAKE_SOURCE_DIR}/cmake/unit_suites_check.cmake)
set_tests_properties(unit.every_suite_registered PROPERTIES LABELS unit FIXTURES_REQUIRED unit_build)
# The unit tests are built by the first test of a run that needs them, so that a run of every test
# (scripts/test) starts the Wine scenarios, which need only the cross builds, while they compile:
# the scenarios spend much of their time waiting for what the setup shows. Only the unit tests and
# what they link are built: the tests run the host tools of the release tree.
add_test(NAME unit.build COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target unit_tests -j2)
set_tests_properties(unit.build PROPERTIES LABELS unit FIXTURES_SETUP unit_build PROCESSORS 2 TIMEOUT 900)

include(${CMAKE_SOURCE_DIR}/cmake/tests.cmake)
