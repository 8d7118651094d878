# Third-party libraries of the Windows build, from the MinGW-w64 prefix (scripts/mingw-prefix), under the same
# target names that the Linux build gets from pkg-config and CMake's find modules, so that no folder's own
# CMakeLists.txt has to know which system it builds for. libcurl and OpenSSL have no counterpart: WinHTTP and CNG
# take their place inside platform/windows.
if(NOT TAVRI_MINGW_PREFIX OR NOT EXISTS ${TAVRI_MINGW_PREFIX}/.complete)
  message(FATAL_ERROR "The Windows build needs the MinGW-w64 prefix: configure it through `scripts/build windows`, "
                      "or pass -DTAVRI_MINGW_PREFIX=$(scripts/mingw-prefix)")
endif()
set(prefix ${TAVRI_MINGW_PREFIX})

# SDL2 as a DLL beside the client, or linked into the program when a target sets TAVRI_STATIC_SDL (the installer,
# whose uninstall copy runs alone from a temporary folder). SDL2main turns the wide command line into UTF-8
# arguments for every `main` that SDL renames; a program with its own `main` never pulls it in.
set(sdl_static_system_libs user32 gdi32 winmm imm32 ole32 oleaut32 version uuid advapi32 setupapi shell32 dinput8)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::SDL2 INTERFACE ${prefix}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE mingw32 ${prefix}/lib/libSDL2main.a
  "$<IF:$<BOOL:$<TARGET_PROPERTY:TAVRI_STATIC_SDL>>,${prefix}/lib/libSDL2.a;${sdl_static_system_libs},${prefix}/lib/libSDL2.dll.a>")

add_library(PkgConfig::SDL2_MIXER INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::SDL2_MIXER INTERFACE ${prefix}/include/SDL2)
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE ${prefix}/lib/libSDL2_mixer.dll.a PkgConfig::SDL2)

add_library(PkgConfig::FREETYPE INTERFACE IMPORTED GLOBAL)
target_include_directories(PkgConfig::FREETYPE INTERFACE ${prefix}/include/freetype2)
target_link_libraries(PkgConfig::FREETYPE INTERFACE ${prefix}/lib/libfreetype.a)

# The tools that compress link zlib itself; that is TavriZ.dll here too, so one copy serves every program.
add_library(ZLIB::ZLIB INTERFACE IMPORTED GLOBAL)
target_include_directories(ZLIB::ZLIB INTERFACE ${prefix}/include)
target_link_libraries(ZLIB::ZLIB INTERFACE ${prefix}/lib/libTavriZ.dll.a)

# Header-only libraries (nlohmann-json, stb) live in the prefix's include folder.
include_directories(SYSTEM ${prefix}/include)
list(APPEND CMAKE_PREFIX_PATH ${prefix})
find_package(nlohmann_json 3 REQUIRED)

# The DLLs that programs load beside themselves, copied next to the executables (and the tests) so that every
# program of the build folder runs as it would from an install.
set(TAVRI_WINDOWS_RUNTIME_DLLS ${prefix}/bin/SDL2.dll ${prefix}/bin/SDL2_mixer.dll ${prefix}/bin/TavriZ.dll)
file(COPY ${TAVRI_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/bin)
file(COPY ${TAVRI_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/tests)
file(COPY ${TAVRI_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/bench)
file(COPY ${TAVRI_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/host)
file(COPY ${TAVRI_WINDOWS_RUNTIME_DLLS} DESTINATION ${CMAKE_BINARY_DIR}/bench)

# Programs that the build runs itself (the sample install, the installer's payload, the embedding tool) and every
# test run under Wine, in a Wine prefix of this build folder's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/wine-run ${CMAKE_BINARY_DIR}/wine-prefix)

# The declarations of Windows 10 1703 (the round-trip query needs them); what older systems lack fails at run time
# and is reported. Unicode entry points throughout.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 NTDDI_VERSION=0x0A000003 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)

# Every file of platform/linux needs its counterpart in platform/windows: a Linux-only function would otherwise
# surface as an undefined symbol in some program far from its cause.
file(GLOB linux_backends RELATIVE ${PROJECT_SOURCE_DIR}/platform/linux ${PROJECT_SOURCE_DIR}/platform/linux/*_linux.cpp)
foreach(backend IN LISTS linux_backends)
  string(REGEX REPLACE "_linux\\.cpp$" "_windows.cpp" counterpart ${backend})
  if(NOT EXISTS ${PROJECT_SOURCE_DIR}/platform/windows/${counterpart})
    message(FATAL_ERROR "platform/linux/${backend} has no Windows counterpart platform/windows/${counterpart}. "
                        "Every platform function needs both backends.")
  endif()
endforeach()
