# What scripts/setup provides: OpenSSL for the product, and header-only tools for tests and benchmark.

if(DEFINED ENV{KV_CACHE_DIR})
    set(default_cache $ENV{KV_CACHE_DIR})
elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(default_cache $ENV{XDG_CACHE_HOME}/kv-np-plugin)
else()
    set(default_cache $ENV{HOME}/.cache/kv-np-plugin)
endif()
set(KV_OPENSSL_DIR ${default_cache}/openssl-1 CACHE PATH "OpenSSL 3, built as static libraries for the target")
if(NOT EXISTS ${KV_OPENSSL_DIR}/lib/libssl.a)
    message(FATAL_ERROR "No OpenSSL in ${KV_OPENSSL_DIR}: run scripts/setup first.")
endif()

add_library(OpenSSL::Crypto STATIC IMPORTED)
set_target_properties(OpenSSL::Crypto PROPERTIES IMPORTED_LOCATION ${KV_OPENSSL_DIR}/lib/libcrypto.a)
target_include_directories(OpenSSL::Crypto INTERFACE ${KV_OPENSSL_DIR}/include)
target_link_libraries(OpenSSL::Crypto INTERFACE ws2_32 crypt32)
# The low-level MD4, MD5 and DES calls need no provider; OpenSSL 3 only marks them as deprecated.
target_compile_definitions(OpenSSL::Crypto INTERFACE OPENSSL_SUPPRESS_DEPRECATED)

add_library(OpenSSL::SSL STATIC IMPORTED)
set_target_properties(OpenSSL::SSL PROPERTIES IMPORTED_LOCATION ${KV_OPENSSL_DIR}/lib/libssl.a)
target_link_libraries(OpenSSL::SSL INTERFACE OpenSSL::Crypto)

# Shows the cross compiler one header-only library of the build machine, and none of its other headers.
function(kv_borrow_headers name)
    set(folder ${PROJECT_BINARY_DIR}/borrowed/${name})
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK /usr/include/${name} ${folder}/${name} SYMBOLIC)
    add_library(${name} INTERFACE)
    target_include_directories(${name} SYSTEM INTERFACE ${folder})
endfunction()

kv_borrow_headers(doctest)
target_compile_definitions(doctest INTERFACE
    DOCTEST_CONFIG_NO_MULTITHREADING DOCTEST_CONFIG_NO_WINDOWS_SEH DOCTEST_CONFIG_SUPER_FAST_ASSERTS)
kv_borrow_headers(nlohmann)
