# How tests/CMakeLists.txt turns source files into test programs and CTest suites.

# kv_suite_setting(FILE NAME VARIABLE): the words of the file's comment line "NAME: ...".
function(kv_suite_setting file name variable)
    file(STRINGS ${file} line REGEX "^(//|#) ${name}: " LIMIT_COUNT 1)
    string(REGEX REPLACE "^(//|#) ${name}: " "" line "${line}")
    separate_arguments(words UNIX_COMMAND "${line}")
    set(${variable} "${words}" PARENT_SCOPE)
endfunction()

# kv_suite(FILE COMMAND...)
function(kv_suite file)
    kv_suite_setting(${file} "Shares" shares)
    kv_suite_setting(${file} "Time-out" timeout)
    kv_suite_setting(${file} "Runs under" wrapper)
    if(NOT timeout)
        set(timeout 120)
    endif()
    if(wrapper)
        set(wrapper ${PROJECT_SOURCE_DIR}/${wrapper})
    endif()
    # scripts/win ends a hung program first, so that a wrapper still gets to clean up.
    math(EXPR last_resort "${timeout} + 30")

    file(RELATIVE_PATH name ${CMAKE_CURRENT_SOURCE_DIR} ${file})
    string(REGEX REPLACE "(-test|Test)\\.[a-z]+$" "" name ${name})
    add_test(NAME ${name} COMMAND ${wrapper} ${ARGN} WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${last_resort}
        RESOURCE_LOCK "${shares}"
        ENVIRONMENT "KV_TIMEOUT=${timeout};KV_BUILD_DIR=${PROJECT_BINARY_DIR}"
        FAIL_REGULAR_EXPRESSION "err:heap")
endfunction()

# kv_test_program(NAME FOLDERS folder... [EXCEPT folder...] LINKS target...): one program for the suites in
# the folders.
function(kv_test_program name)
    cmake_parse_arguments(PARSE_ARGV 1 program "" "" "FOLDERS;EXCEPT;LINKS")
    kv_sources(sources ${program_FOLDERS})
    if(program_EXCEPT)
        kv_sources(excepted ${program_EXCEPT})
        list(REMOVE_ITEM sources ${excepted})
    endif()
    # A folder named "fixtures" holds the sources of separate programs and DLLs.
    list(FILTER sources EXCLUDE REGEX "/fixtures/")
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE test-main ${program_LINKS})
    target_compile_options(${name} PRIVATE -O1)

    list(FILTER sources INCLUDE REGEX "(-test|Test)\\.cpp$")
    foreach(file ${sources})
        file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${file})
        kv_suite(${file} ${PROJECT_SOURCE_DIR}/scripts/win $<TARGET_FILE:${name}> --source-file=*${path})
    endforeach()
endfunction()

# kv_compiled_sources(VARIABLE FOLDER): the sources of all targets that are declared in and below the folder.
function(kv_compiled_sources variable folder)
    set(compiled "")
    get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
        get_property(sources TARGET ${target} PROPERTY SOURCES)
        foreach(source ${sources})
            cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE)
            list(APPEND compiled ${source})
        endforeach()
    endforeach()
    get_directory_property(children DIRECTORY ${folder} SUBDIRECTORIES)
    foreach(child ${children})
        kv_compiled_sources(more ${child})
        list(APPEND compiled ${more})
    endforeach()
    set(${variable} ${compiled} PARENT_SCOPE)
endfunction()

# Fails if a source below the current folder belongs to no program: its tests would silently never run.
function(kv_require_all_sources_compiled)
    kv_sources(orphans ${CMAKE_CURRENT_SOURCE_DIR})
    kv_compiled_sources(compiled ${CMAKE_CURRENT_SOURCE_DIR})
    list(REMOVE_ITEM orphans ${compiled})
    if(orphans)
        list(JOIN orphans "\n  " orphans)
        message(FATAL_ERROR "No test program has these sources:\n  ${orphans}")
    endif()
endfunction()
