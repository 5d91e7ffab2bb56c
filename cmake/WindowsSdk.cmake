# Restores the Windows SDK headers (NuGet package Microsoft.Windows.SDK.CPP) into the build
# tree with the dotnet client. Nothing is compiled from them (g++ rejects their ABI
# headers): a Windows test checks the launcher's own Windows Runtime declarations
# against their text. VORLIX_WINDOWS_SDK_WINRT is the folder of the ABI headers.
set(VORLIX_WINDOWS_SDK_VERSION 10.0.26100.9169)
set(_wsdk_packages ${VORLIX_NUGET_PACKAGES})
set(_wsdk_root ${_wsdk_packages}/microsoft.windows.sdk.cpp/${VORLIX_WINDOWS_SDK_VERSION}/c/Include)
file(GLOB _wsdk_winrt LIST_DIRECTORIES true ${_wsdk_root}/10.*/winrt)

if(NOT _wsdk_winrt)
  find_program(DOTNET dotnet REQUIRED)
  message(STATUS "Restoring Microsoft.Windows.SDK.CPP ${VORLIX_WINDOWS_SDK_VERSION}")
  execute_process(
    COMMAND ${DOTNET} restore ${CMAKE_SOURCE_DIR}/cmake/windows-sdk-restore/restore.csproj
            --packages ${_wsdk_packages}
            -p:BaseIntermediateOutputPath=${CMAKE_BINARY_DIR}/windows-sdk-restore/obj/
            -p:VorlixWindowsSdkVersion=${VORLIX_WINDOWS_SDK_VERSION}
    RESULT_VARIABLE _wsdk_rc)
  file(GLOB _wsdk_winrt LIST_DIRECTORIES true ${_wsdk_root}/10.*/winrt)
  if(NOT _wsdk_rc EQUAL 0 OR NOT _wsdk_winrt)
    message(FATAL_ERROR "Windows SDK restore failed (dotnet restore exit ${_wsdk_rc})")
  endif()
endif()
list(GET _wsdk_winrt 0 VORLIX_WINDOWS_SDK_WINRT)
