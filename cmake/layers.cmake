# The layers: a library a folder, each seeing only the headers of the layers it
# may use. A target does not get the repository root as an include directory;
# it gets a folder of links in the build tree (build/layers/TARGET/) holding
# the paths its layer exposes, and each layer it links adds its own. An include
# of a header that no linked layer exposes does not compile. The tests and the
# developer tools take the repository root and see everything.
#
#   quorix_layer(TARGET PATH...)    expose these folders or files of the
#                                   repository to TARGET and to what links it
#   quorix_headers(NAME PATH...)    an interface library exposing them
#   quorix_layer_library(NAME SOURCE... USES LAYER...)
#                                   an object library of SOURCEs seeing the
#                                   headers of each LAYER (quorix_LAYER_headers)
set(QUORIX_LAYER_ROOT ${CMAKE_BINARY_DIR}/layers)

function(quorix_layer_dir target out)
    set(${out} ${QUORIX_LAYER_ROOT}/${target} PARENT_SCOPE)
endfunction()

function(quorix_layer target)
    quorix_layer_dir(${target} dir)
    foreach(path ${ARGN})
        set(link ${dir}/${path})
        get_filename_component(parent ${link} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        if(NOT IS_SYMLINK ${link})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${link} SYMBOLIC)
        endif()
    endforeach()
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
        target_include_directories(${target} INTERFACE ${dir})
    else()
        target_include_directories(${target} PUBLIC ${dir})
    endif()
endfunction()

function(quorix_headers name)
    add_library(${name} INTERFACE)
    quorix_layer(${name} ${ARGN})
endfunction()

function(quorix_layer_library name)
    cmake_parse_arguments(L "" "" "USES" ${ARGN})
    add_library(${name} OBJECT ${L_UNPARSED_ARGUMENTS})
    foreach(layer ${L_USES})
        target_link_libraries(${name} PUBLIC quorix_${layer}_headers)
    endforeach()
endfunction()
