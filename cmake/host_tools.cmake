# A cross build cannot run what it builds, so the tools that run at build time
# (the art converter, the icon writer) come from a separate build of tools/host
# with the build machine's own compiler, made here as an external project and
# seen by the rest of the build as imported programs.
include(ExternalProject)
set(QUORIX_HOST_DIR ${CMAKE_BINARY_DIR}/host)
set(QUORIX_HOST_ARGS -DCMAKE_BUILD_TYPE=Release)
if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND QUORIX_HOST_ARGS -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
endif()
ExternalProject_Add(quorix_host_tools
    SOURCE_DIR ${PROJECT_SOURCE_DIR}/tools/host
    BINARY_DIR ${QUORIX_HOST_DIR}
    CMAKE_ARGS ${QUORIX_HOST_ARGS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${QUORIX_HOST_DIR}/chrconv ${QUORIX_HOST_DIR}/icon_ico ${QUORIX_HOST_DIR}/icon_rgba)

foreach(tool chrconv icon_ico icon_rgba)
    add_executable(${tool} IMPORTED GLOBAL)
    set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${QUORIX_HOST_DIR}/${tool})
    add_dependencies(${tool} quorix_host_tools)
endforeach()
