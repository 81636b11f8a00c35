# Writes quillmarsh.rc with the version from cmake/Version.cmake:
#   cmake -D OUTPUT=<file.rc> -P host/resources/configure_rc.cmake
get_filename_component(QM_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
include(${QM_SOURCE_ROOT}/cmake/Version.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/quillmarsh.rc.in ${OUTPUT} @ONLY)
