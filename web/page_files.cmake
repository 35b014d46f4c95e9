# Run as a script once every file of the page is in DIR:
#   cmake -DDIR=<page> -DTEMPLATE=<sw.js.in> [-DZIP=<file.zip>] -P page_files.cmake
# Writes DIR/sw.js, the service worker, with the list of the page's files and
# a hash of their names and contents, and then (with ZIP) the page as a zip.
file(GLOB_RECURSE paths RELATIVE ${DIR} ${DIR}/*)
list(REMOVE_ITEM paths sw.js)
list(FILTER paths EXCLUDE REGEX "\\.zip$")
list(SORT paths)
set(summary "")
set(files "\"./\"")
foreach(path ${paths})
    file(SHA256 ${DIR}/${path} hash)
    string(APPEND summary "${path} ${hash}\n")
    string(APPEND files ", \"${path}\"")
endforeach()
string(SHA256 QUORIX_PAGE_HASH "${summary}")
string(SUBSTRING ${QUORIX_PAGE_HASH} 0 16 QUORIX_PAGE_HASH)
set(QUORIX_PAGE_FILES "${files}")
configure_file(${TEMPLATE} ${DIR}/sw.js @ONLY)
if(ZIP)
    list(APPEND paths sw.js)
    file(REMOVE ${ZIP})
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip --mtime=2000-01-01 ${paths}
                    WORKING_DIRECTORY ${DIR} RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "cannot write ${ZIP}")
    endif()
endif()
