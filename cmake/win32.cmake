# Cross build: the setup image, the stand-in KOVA.exe, the Wine test programs, and Setup.exe
# (the image with the payload appended by the host setup-pack).
# The host tools (setup-pack, scramble-text, record-layout, string-table) are a native build of this same tree in
# KOVA_HOST_TOOLS_DIR, the release preset's folder. They are a step of this build, not of its
# configuration: the target host_tools configures that tree when this tree is first built and
# brings the tools up to date at every build, before anything here runs them.
include(ExternalProject)
set(KOVA_HOST_TOOLS_DIR "${CMAKE_SOURCE_DIR}/build/release" CACHE PATH "The native build tree of the host tools")
set(KOVA_SETUP_PACK ${KOVA_HOST_TOOLS_DIR}/setup-pack)
set(KOVA_SCRAMBLE_TEXT ${KOVA_HOST_TOOLS_DIR}/scramble-text)
ExternalProject_Add(host_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${KOVA_HOST_TOOLS_DIR}
    CMAKE_GENERATOR ${CMAKE_GENERATOR}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DKOVA_UNIT_TESTS=OFF -DKOVA_BENCH=OFF
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${KOVA_HOST_TOOLS_DIR} --target setup-pack scramble-text record-layout string-table
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${KOVA_SETUP_PACK} ${KOVA_SCRAMBLE_TEXT})

set(KOVA_WIN32_LINK_OPTIONS -flto -Oz -static -s -Wl,--gc-sections -Wl,--dynamicbase -Wl,--nxcompat
    -Wl,--no-seh -Wl,--tsaware -Wl,--no-insert-timestamp -Wl,--build-id=none)
# The link map lets tests/image/check prove that no exception, demangler or printf code got in.
set(KOVA_SETUP_MAP_OPTION -Wl,-Map=${CMAKE_BINARY_DIR}/setup.map)

set(KOVA_BANNER_BIN ${CMAKE_BINARY_DIR}/resources/banner.bin)
add_custom_command(OUTPUT ${KOVA_BANNER_BIN}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/resources
    COMMAND ${KOVA_SCRAMBLE_TEXT} ${KOVA_BANNER_TXT} ${KOVA_BANNER_BIN}
    DEPENDS ${KOVA_BANNER_TXT} ${KOVA_SCRAMBLE_TEXT} host_tools
    COMMENT "Scrambling the banner text into resource 112")
add_custom_target(banner_resource DEPENDS ${KOVA_BANNER_BIN})

set(KOVA_RC ${CMAKE_SOURCE_DIR}/setup/resources/setup.rc)
set_source_files_properties(${KOVA_RC} PROPERTIES OBJECT_DEPENDS
    "${KOVA_BANNER_BIN};${KOVA_STRINGS_RC};${KOVA_RESOURCES_DIR}/kova_version.h;${CMAKE_SOURCE_DIR}/setup/resources/resource_ids.h;${CMAKE_SOURCE_DIR}/setup/resources/kova.ico;${CMAKE_SOURCE_DIR}/setup/resources/setup.manifest")
set(CMAKE_RC_FLAGS "-I ${CMAKE_SOURCE_DIR}/setup/resources -I ${CMAKE_BINARY_DIR}/resources")

# The image's sections: the runtime's small read-only tables join .rdata (cmake/compact_sections.py).
set(KOVA_SETUP_LINKER_SCRIPT ${CMAKE_BINARY_DIR}/setup-image.x)
# The toolchain's own linker: its default script differs between i686 and x86-64.
string(REGEX REPLACE "g\\+\\+$" "ld" KOVA_LINKER ${CMAKE_CXX_COMPILER})
execute_process(COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/cmake/compact_sections.py ${KOVA_LINKER}
                        ${KOVA_SETUP_LINKER_SCRIPT} COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/compact_sections.py)

# The image brings its own entry point (setup/program/main_win32.cpp) instead of the C runtime's start-up
# code. Data is never imported implicitly (a fix-up of the runtime's would be needed for it). The
# library functions that only the link-time code generation calls are named up front: found that
# late, their import stubs make this linker (binutils 2.40) crash. The i686 names carry a leading
# underscore. The image divides no 64-bit numbers and probes its stack inline
# (cmake/win32-options.cmake), so libgcc's division helpers and ___chkstk_ms stay out of it.
set(KOVA_SETUP_EARLY_SYMBOLS calloc free memchr memcmp memcpy memset strchr strcmp strcspn strlen strncmp strnlen strstr
    __stack_chk_fail __stack_chk_guard)
if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    list(TRANSFORM KOVA_SETUP_EARLY_SYMBOLS PREPEND "-Wl,-u,")
else()
    list(TRANSFORM KOVA_SETUP_EARLY_SYMBOLS PREPEND "-Wl,-u,_")
endif()

# The setup image, linked with LINK_OPTIONS besides what every setup image needs.
function(kova_setup_image target)
    cmake_parse_arguments(PARSE_ARGV 1 image "EXCLUDE_FROM_ALL" "" "LINK_OPTIONS")
    set(exclude "")
    if(image_EXCLUDE_FROM_ALL)
        set(exclude EXCLUDE_FROM_ALL)
    endif()
    add_executable(${target} WIN32 ${exclude} ${KOVA_RC})
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
    add_dependencies(${target} banner_resource)
    target_link_options(${target} PRIVATE ${image_LINK_OPTIONS} -Wl,-T,${KOVA_SETUP_LINKER_SCRIPT}
        -nostartfiles -Wl,--disable-auto-import ${KOVA_SETUP_EARLY_SYMBOLS})
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KOVA_SETUP_LINKER_SCRIPT})
    target_link_libraries(${target} PRIVATE kova_program gdi32 advapi32 user32)
endfunction()
kova_setup_image(setup LINK_OPTIONS ${KOVA_WIN32_LINK_OPTIONS} ${KOVA_SETUP_MAP_OPTION})
# The same image with its symbol table, for bench/run image to tell which functions and data take
# its room: stripping removes only the table, the code and data are laid out alike.
set(unstripped_options ${KOVA_WIN32_LINK_OPTIONS})
list(REMOVE_ITEM unstripped_options -s)
kova_setup_image(setup-symbols EXCLUDE_FROM_ALL LINK_OPTIONS ${unstripped_options})

# The stand-in KOVA.exe: logs its command line beside itself, so tests see what the shell verbs start.
add_executable(KOVA WIN32 ${CMAKE_SOURCE_DIR}/payload/kova_stand_in.cpp)
target_compile_options(KOVA PRIVATE -Werror)
target_link_options(KOVA PRIVATE ${KOVA_WIN32_LINK_OPTIONS})

# The Wine test driver.
add_executable(e2e-driver ${CMAKE_SOURCE_DIR}/tests/e2e/driver.cpp)
target_link_options(e2e-driver PRIVATE -static -s)
target_link_libraries(e2e-driver PRIVATE kova_resources comctl32 user32 advapi32 oleacc ole32 oleaut32 uuid psapi version)

# Stand-ins for libraries planted beside the setup: each leaves a marker file when it is loaded.
foreach(planted comctl32.dll winspool.drv comdlg32.dll cryptbase.dll cryptsp.dll)
    string(REPLACE "." "_" target planted_${planted})
    get_filename_component(base ${planted} NAME_WE)
    get_filename_component(extension ${planted} LAST_EXT)
    add_library(${target} SHARED ${CMAKE_SOURCE_DIR}/tests/e2e/planted_library.cpp)
    set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${base} SUFFIX ${extension}
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/planted)
    target_link_options(${target} PRIVATE -static -s)
endforeach()

# Asks the setup's own-file check about the probe's own file and copies of it.
add_executable(own-file-probe ${CMAKE_SOURCE_DIR}/tests/e2e/own_file_probe.cpp)
target_link_libraries(own-file-probe PRIVATE kova_platform)
target_link_options(own-file-probe PRIVATE -static -s)

add_executable(planted-program WIN32 ${CMAKE_SOURCE_DIR}/tests/e2e/planted_program.cpp)
target_link_options(planted-program PRIVATE -static -s)

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Setup.exe
    COMMAND ${KOVA_SETUP_PACK} build --image $<TARGET_FILE:setup> --out ${CMAKE_BINARY_DIR}/Setup.exe
        $<TARGET_FILE:KOVA> ${CMAKE_SOURCE_DIR}/payload/KOVA.hlp ${CMAKE_SOURCE_DIR}/payload/KOVA.cnt
    DEPENDS setup KOVA host_tools ${KOVA_SETUP_PACK} ${CMAKE_SOURCE_DIR}/payload/KOVA.hlp ${CMAKE_SOURCE_DIR}/payload/KOVA.cnt
    COMMENT "Appending the payload: Setup.exe")
add_custom_target(setup_with_payload ALL DEPENDS ${CMAKE_BINARY_DIR}/Setup.exe)

# Renders one page text or the banner into a window the size of the tab display area, for screenshots.
add_executable(render-window WIN32 ${CMAKE_SOURCE_DIR}/tests/e2e/render_window.cpp ${KOVA_RC})
add_dependencies(render-window banner_resource)
target_link_options(render-window PRIVATE -static -s)
target_link_libraries(render-window PRIVATE kova_render comctl32 gdi32 user32)

# The benchmark programs run under Wine: the yardstick of the start-up (a minimal dialog program
# linked like the setup image), its floor (dialog 107 with a procedure that does nothing), the
# CopyFileA peer of the install (hashing too, when asked), and the timer that presses Install.
add_executable(minimal-dialog WIN32 ${CMAKE_SOURCE_DIR}/bench/win32/minimal_dialog.cpp ${CMAKE_SOURCE_DIR}/bench/win32/minimal_dialog.rc)
target_link_options(minimal-dialog PRIVATE ${KOVA_WIN32_LINK_OPTIONS})
add_executable(template-dialog WIN32 ${CMAKE_SOURCE_DIR}/bench/win32/template_dialog.cpp ${KOVA_RC})
add_dependencies(template-dialog banner_resource)
target_link_options(template-dialog PRIVATE ${KOVA_WIN32_LINK_OPTIONS})
target_link_libraries(template-dialog PRIVATE kova_resources comctl32 user32)
add_executable(copy-files ${CMAKE_SOURCE_DIR}/bench/win32/copy_files.cpp)
target_link_options(copy-files PRIVATE -static -s)
target_link_libraries(copy-files PRIVATE kova_operations advapi32 user32)
add_executable(install-timer ${CMAKE_SOURCE_DIR}/bench/win32/install_timer.cpp)
target_link_options(install-timer PRIVATE -static -s)
target_link_libraries(install-timer PRIVATE kova_resources user32)
