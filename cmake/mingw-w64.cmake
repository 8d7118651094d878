# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 toolchain (the POSIX thread model, which std::thread
# needs with g++ 12). The third-party libraries come from the prefix that scripts/mingw-prefix builds; its path
# arrives in TAVRI_MINGW_PREFIX (the environment is read too, as try_compile projects re-read this file).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TAVRI_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TAVRI_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TAVRI_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TAVRI_MINGW_TRIPLET}-windres)

if(NOT TAVRI_MINGW_PREFIX AND DEFINED ENV{TAVRI_MINGW_PREFIX})
  set(TAVRI_MINGW_PREFIX $ENV{TAVRI_MINGW_PREFIX})
endif()
if(TAVRI_MINGW_PREFIX)
  set(ENV{TAVRI_MINGW_PREFIX} ${TAVRI_MINGW_PREFIX})
  list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TAVRI_MINGW_PREFIX)
  # pkg-config must see the prefix's .pc files and never the host's.
  set(ENV{PKG_CONFIG_LIBDIR} ${TAVRI_MINGW_PREFIX}/lib/pkgconfig)
  set(ENV{PKG_CONFIG_PATH} "")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${TAVRI_MINGW_TRIPLET} ${TAVRI_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The C++ runtime goes into each program, so that only our own DLLs (SDL2, SDL2_mixer, TavriZ) lie beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-static-libgcc -static-libstdc++ -Wl,-Bstatic,--whole-archive -lwinpthread -Wl,--no-whole-archive,-Bdynamic")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")
