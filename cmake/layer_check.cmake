# Builds every probe of cmake/layers.cmake and fails unless each of them failed to compile because
# the header it includes, of a layer its own layer does not link, is not found: an include against
# the direction of the layers does not build.
#   cmake -DBUILD_DIR=TREE -DPROBES=A;B;... -DEXPECTED=A.cpp:HEADER;... -P layer_check.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${PROBES} -- -k 0
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
set(built "")
foreach(entry ${EXPECTED})
    string(REGEX MATCH "^([^:]+):(.+)$" match "${entry}")
    set(source ${CMAKE_MATCH_1})
    string(REPLACE "." "\\." header "${CMAKE_MATCH_2}")
    if(NOT output MATCHES "${source}:1:[0-9]+: fatal error: '?${header}'?:? (No such file or directory|file not found)")
        list(APPEND built ${entry})
    endif()
endforeach()
list(LENGTH EXPECTED count)
if(result EQUAL 0 OR built)
    message(FATAL_ERROR "includes against the layers that did not fail for want of the header: ${built}\n${output}")
endif()
message(STATUS "all ${count} includes against the layers failed to build")
