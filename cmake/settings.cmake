# The hosts and addresses built into the DLL. The defaults are reserved names that belong to nobody.
set(KV_UPLOAD_HOST "crash.kavitane.invalid" CACHE STRING "Host that receives crash reports")
set(KV_WEB_DOMAIN "kavitane.example" CACHE STRING "Web domain named while a report is sent")
set(KV_SUPPORT_HOST "support.kavitane.invalid" CACHE STRING "Host of the support-ticket page")
set(KV_SUPPORT_EMAIL "support@kavitane.example" CACHE STRING "Support e-mail address named in messages")
set(KV_PASSPORT_HOST "passport.kavitane.invalid" CACHE STRING "Host of the Passport service")

configure_file(${CMAKE_CURRENT_LIST_DIR}/kv-settings.h.in ${PROJECT_BINARY_DIR}/generated/kv-settings.h @ONLY)
include_directories(${PROJECT_BINARY_DIR}/generated)
