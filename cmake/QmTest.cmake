# qm_add_test(NAME <name> AREA <area>
#             [SOURCES <file>...] [LIBS <target>...]
#             [COMMAND <command>...] [LABELS <label>...]
#             [ENVIRONMENT <VAR=value>...] [TIMEOUT <seconds>])
#
# Adds the test <area>.<name>, labelled with its area (and LABELS), run with
# the offscreen Qt platform (and ENVIRONMENT). With SOURCES it first builds the
# executable <name> from them, linked to LIBS, the warning flags and the wait
# for pool threads at exit (tests/support/pool_threads_at_exit.cpp); the test
# runs that executable unless COMMAND says otherwise (scripts, or arguments).
function(qm_add_test)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;AREA;TIMEOUT"
                          "SOURCES;LIBS;COMMAND;LABELS;ENVIRONMENT")
    if(NOT arg_NAME OR NOT arg_AREA)
        message(FATAL_ERROR "qm_add_test needs NAME and AREA")
    endif()
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "qm_add_test(${arg_NAME}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    if(arg_SOURCES)
        add_executable(${arg_NAME} ${arg_SOURCES})
        target_link_libraries(${arg_NAME} PRIVATE ${arg_LIBS} qm_test_exit qm_warnings)
    elseif(NOT arg_COMMAND)
        message(FATAL_ERROR "qm_add_test(${arg_NAME}) needs SOURCES or COMMAND")
    endif()
    if(NOT arg_COMMAND)
        set(arg_COMMAND ${arg_NAME})
    endif()
    add_test(NAME ${arg_AREA}.${arg_NAME} COMMAND ${arg_COMMAND})
    set_tests_properties(${arg_AREA}.${arg_NAME} PROPERTIES
        LABELS "${arg_AREA};${arg_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${arg_ENVIRONMENT}")
    if(arg_TIMEOUT)
        set_tests_properties(${arg_AREA}.${arg_NAME} PROPERTIES TIMEOUT ${arg_TIMEOUT})
    endif()
endfunction()
