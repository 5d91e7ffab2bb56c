# Restores the WebView2 SDK (headers only) into the build tree with the dotnet
# client and exposes it as the interface target vorlix::webview2.
set(VORLIX_WEBVIEW2_VERSION 1.0.2903.40)
set(_wv2_packages ${VORLIX_NUGET_PACKAGES})
set(_wv2_root ${_wv2_packages}/microsoft.web.webview2/${VORLIX_WEBVIEW2_VERSION}/build/native)
set(VORLIX_WEBVIEW2_INCLUDE ${_wv2_root}/include)

if(NOT EXISTS ${VORLIX_WEBVIEW2_INCLUDE}/WebView2.h)
  find_program(DOTNET dotnet REQUIRED)
  message(STATUS "Restoring Microsoft.Web.WebView2 ${VORLIX_WEBVIEW2_VERSION}")
  execute_process(
    COMMAND ${DOTNET} restore ${CMAKE_SOURCE_DIR}/cmake/webview2-restore/restore.csproj
            --packages ${_wv2_packages}
            -p:BaseIntermediateOutputPath=${CMAKE_BINARY_DIR}/webview2-restore/obj/
    RESULT_VARIABLE _wv2_rc)
  if(NOT _wv2_rc EQUAL 0 OR NOT EXISTS ${VORLIX_WEBVIEW2_INCLUDE}/WebView2.h)
    message(FATAL_ERROR "WebView2 SDK restore failed (dotnet restore exit ${_wv2_rc})")
  endif()
endif()

# __uuidof declarations, generated from the header's own MIDL_INTERFACE lines.
# Product code includes <webview2_sdk.h>.
set(_wv2_gen ${CMAKE_BINARY_DIR}/generated/webview2)
add_custom_command(
  OUTPUT ${_wv2_gen}/webview2_sdk.h
  COMMAND ${CMAKE_COMMAND} -DHEADER=${VORLIX_WEBVIEW2_INCLUDE}/WebView2.h -DOUT_DIR=${_wv2_gen}
          -P ${CMAKE_SOURCE_DIR}/cmake/GenerateWebView2Uuids.cmake
  DEPENDS ${VORLIX_WEBVIEW2_INCLUDE}/WebView2.h ${CMAKE_SOURCE_DIR}/cmake/GenerateWebView2Uuids.cmake
  COMMENT "Generating WebView2 __uuidof declarations")
add_custom_target(vorlix_webview2_gen DEPENDS ${_wv2_gen}/webview2_sdk.h)

add_library(vorlix_webview2 INTERFACE)
add_dependencies(vorlix_webview2 vorlix_webview2_gen)
target_include_directories(vorlix_webview2 SYSTEM INTERFACE ${VORLIX_WEBVIEW2_INCLUDE} ${_wv2_gen})
# mingw-w64 ships eventtoken.h in lower case. The SDK has EventToken.h itself, and on a
# case-insensitive file system the compat header would find only itself.
if(MINGW)
  target_include_directories(vorlix_webview2 SYSTEM INTERFACE ${CMAKE_SOURCE_DIR}/native/include/webview2_compat)
endif()
target_link_libraries(vorlix_webview2 INTERFACE ole32 uuid)
add_library(vorlix::webview2 ALIAS vorlix_webview2)
