# kv_sources(VARIABLE FOLDER...): the C++ sources in and below the folders.
function(kv_sources variable)
    list(TRANSFORM ARGN APPEND /*.cpp OUTPUT_VARIABLE patterns)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${patterns})
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# kv_layer(NAME FOLDERS folder... [LINKS target...]): a static library of the sources in the folders.
function(kv_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "FOLDERS;LINKS")
    kv_sources(sources ${layer_FOLDERS})
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${layer_LINKS})
endfunction()
