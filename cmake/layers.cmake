# The layers of setup/: each folder is one library, and a library sees the headers of its own folder
# and of the layers it links, no others. A library reaches each folder through a view of its own in
# the build tree (layers/NAME/NAME, a link to setup/NAME), so that an include of a layer it does not
# link finds no file and the build fails. The test layers.against_direction shows that it does.
#
#   kova_layer(NAME [OBJECT] [LINKS LAYER...])
#
# makes kova_NAME of setup/NAME/*.cpp: the *_win32.cpp files only in the cross build, the POSIX
# adapters never (kova_posix holds those); an interface library where the folder has no source, an
# object library with OBJECT, so that every file of it is linked (the program's entry point is
# referenced by no other). The root layer, setup/setup.cpp, is made by kova_root_layer.
set(KOVA_LAYERS "" CACHE INTERNAL "the layers of setup/, from the ground up")

# Records what layer `name` sees: itself and everything its links see.
function(kova_record_sight name links)
    set(sees ${name})
    foreach(link ${links})
        list(APPEND sees ${KOVA_LAYER_SEES_${link}})
    endforeach()
    list(REMOVE_DUPLICATES sees)
    set(KOVA_LAYER_SEES_${name} ${sees} CACHE INTERNAL "")
    set(KOVA_LAYERS ${KOVA_LAYERS} ${name} CACHE INTERNAL "")
endfunction()

function(kova_layer_library name type view sources links)
    list(TRANSFORM links PREPEND kova_)
    if(sources)
        add_library(kova_${name} ${type} ${sources})
        target_include_directories(kova_${name} PUBLIC ${view})
        target_link_libraries(kova_${name} PUBLIC ${links})
        target_compile_options(kova_${name} PRIVATE -Werror)
    else()
        add_library(kova_${name} INTERFACE)
        target_include_directories(kova_${name} INTERFACE ${view})
        target_link_libraries(kova_${name} INTERFACE ${links})
    endif()
endfunction()

function(kova_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 layer "OBJECT" "" "LINKS")
    set(folder ${CMAKE_SOURCE_DIR}/setup/${name})
    set(view ${CMAKE_BINARY_DIR}/layers/${name})
    file(MAKE_DIRECTORY ${view})
    file(CREATE_LINK ${folder} ${view}/${name} SYMBOLIC)
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "_posix\\.cpp$")
    if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
        list(FILTER sources EXCLUDE REGEX "_win32\\.cpp$")
    endif()
    set(type STATIC)
    if(layer_OBJECT)
        set(type OBJECT)
    endif()
    kova_layer_library(${name} ${type} ${view} "${sources}" "${layer_LINKS}")
    file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/setup ${folder}/*.h)
    list(GET headers 0 header)
    set(KOVA_LAYER_HEADER_${name} ${header} CACHE INTERNAL "")
    kova_record_sight(${name} "${layer_LINKS}")
endfunction()

# The layer of setup/setup.cpp, which stays at the root of setup/ because its assertion texts name
# it; it is included as "setup.h".
function(kova_root_layer)
    cmake_parse_arguments(PARSE_ARGV 0 layer "" "" "LINKS")
    set(view ${CMAKE_BINARY_DIR}/layers/setup)
    file(MAKE_DIRECTORY ${view})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/setup/setup.h ${view}/setup.h SYMBOLIC)
    kova_layer_library(setup STATIC ${view} ${CMAKE_SOURCE_DIR}/setup/setup.cpp "${layer_LINKS}")
    set(KOVA_LAYER_HEADER_setup setup.h CACHE INTERNAL "")
    kova_record_sight(setup "${layer_LINKS}")
endfunction()

# One probe for every layer and every header folder it must not see: a file that includes a header
# of that folder, compiled as the layer's own files are. None is built with the rest; the test
# builds them all and passes when each failed for want of that header (cmake/layer_check.cmake).
function(kova_layer_probes)
    set(probes "")
    set(expected "")
    foreach(layer ${KOVA_LAYERS})
        foreach(other ${KOVA_LAYERS})
            if(other IN_LIST KOVA_LAYER_SEES_${layer})
                continue()
            endif()
            set(probe layer_probe_${layer}_includes_${other})
            set(source ${CMAKE_BINARY_DIR}/layer_probes/${probe}.cpp)
            file(CONFIGURE OUTPUT ${source} CONTENT "#include \"${KOVA_LAYER_HEADER_${other}}\"\n")
            add_library(${probe} OBJECT EXCLUDE_FROM_ALL ${source})
            target_link_libraries(${probe} PRIVATE kova_${layer})
            list(APPEND probes ${probe})
            list(APPEND expected "${probe}.cpp:${KOVA_LAYER_HEADER_${other}}")
        endforeach()
    endforeach()
    add_test(NAME layers.against_direction COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
        "-DPROBES=${probes}" "-DEXPECTED=${expected}" -P ${CMAKE_SOURCE_DIR}/cmake/layer_check.cmake)
    set_tests_properties(layers.against_direction PROPERTIES LABELS "unit;layers" TIMEOUT 300)
endfunction()
