# Helpers shared by every folder's CMakeLists.txt.

# The patcher as the client carries it (made in patcher/, embedded in client/shell/).
set(TAVRI_BUNDLED_PATCHER "${CMAKE_BINARY_DIR}/bundled-patcher/Tavri Classic Patcher")

function(tavri_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang's -Wconversion also warns of every change of signedness, which g++'s does not for C++: the same set on
    # both compilers, so that the sanitizer flavour (clang) builds whatever the release flavour (g++) builds.
    target_compile_options(${target} PRIVATE -Wno-sign-conversion)
  endif()
  if(TAVRI_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A path (relative to the folder globbed) that lies in a hidden folder. Such a folder is an editor's or a tool's, or a
# scratch folder left by mistake: scripts/source-files leaves it out of the format and include checks, so the build
# leaves it out as well, and nothing is compiled that the checks did not read.
set(TAVRI_HIDDEN_FOLDER "(^|/)\\.[^/]*/")

# tavri_folder_sources(<out> <patterns...>)
# The files of the calling folder and of its sub-folders that match one of the patterns, without those of a sub-folder
# that has a CMakeLists.txt of its own (a target of its own), of a hidden folder, and of a backend folder (linux/ or
# windows/) of the system not built for.
function(tavri_folder_sources out)
  set(globs)
  foreach(pattern IN LISTS ARGN)
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  file(GLOB_RECURSE own_lists CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  if(TAVRI_SYSTEM STREQUAL "windows")
    set(other_system linux)
  else()
    set(other_system windows)
  endif()
  set(kept)
  foreach(source IN LISTS sources)
    file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${source})
    set(keep TRUE)
    if(relative MATCHES "(^|/)${other_system}/" OR relative MATCHES "${TAVRI_HIDDEN_FOLDER}")
      set(keep FALSE)
    endif()
    foreach(list_file IN LISTS own_lists)
      get_filename_component(own_dir ${list_file} DIRECTORY)
      string(FIND "${source}" "${own_dir}/" at)
      if(at EQUAL 0)
        set(keep FALSE)
      endif()
    endforeach()
    if(keep)
      list(APPEND kept ${source})
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# tavri_precompiled_headers(<target> <least files> <compiled files...> [HEADERS <more headers...>])
# With TAVRI_PRECOMPILED_HEADERS, the target's files begin with cmake/precompiled.h (and the further headers given)
# compiled once for the target with its own flags: the standard library and SDL, parsed once instead of in each file.
# A target of fewer files than given gains nothing (the header costs as much as two or three of them) and goes
# without. The header is named by its path from the checkout, found through the include path, so that the compiler
# cache serves a clone in another folder.
function(tavri_precompiled_headers target least)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  list(LENGTH ARG_UNPARSED_ARGUMENTS count)
  if(NOT TAVRI_PRECOMPILED_HEADERS OR count LESS least)
    return()
  endif()
  target_precompile_headers(${target} PRIVATE [["cmake/precompiled.h"]] ${ARG_HEADERS})
  tavri_precompiled_header_options(${target})
endfunction()

# tavri_precompiled_header_options(<target>): what a target that uses a compiled header needs besides.
function(tavri_precompiled_header_options target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    # clang checks the headers' time stamps against those it kept, which a header made by the cache does not match.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  elseif(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 keeps no `#pragma GCC diagnostic` in a compiled header, and the standard library turns off with one
    # these three warnings, which g++ 12 gives wrongly for the string copies it inlines into our code.
    target_compile_options(${target} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
endfunction()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # CMake names the header to clang by its absolute path behind -Xclang, where the compiler cache does not make it
  # relative, so no clone could take another's compiled header: the driver's own options name it here. The driver
  # would take a compiled header named like the header plus .pch for the header itself, even the stale one that is
  # being made again, so the compiled one has a suffix of its own.
  set(CMAKE_PCH_EXTENSION .clangpch)
  set(CMAKE_CXX_COMPILE_OPTIONS_CREATE_PCH -Xclang -emit-pch -include <PCH_HEADER> -x c++-header)
  set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include-pch <PCH_FILE>)
endif()

# tavri_library(<name> [DEPS <targets...>] [EXCLUDE <files...>])
# One static library made of every .cpp file of the calling folder and its sub-folders (tavri_folder_sources), the
# backend folder for the system built for (linux/ or windows/) among them.
function(tavri_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  tavri_folder_sources(sources *.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  tavri_warnings(${name})
  tavri_precompiled_headers(${name} 4 ${sources})
endfunction()

# tavri_embed(<target> <symbol> <file>)
# Turns a file into `extern const unsigned char <symbol>[]` and `<symbol>_size` inside <target>.
function(tavri_embed target symbol file)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${TAVRI_EMBED_TOOL} ${file} ${out} ${symbol}
    DEPENDS ${file} ${TAVRI_EMBED_TOOL} tavri_embed_file
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  # The bytes are one long string literal, which compilers read many times faster than a list of numbers.
  set_source_files_properties(${out} PROPERTIES COMPILE_OPTIONS "-Wno-overlength-strings" SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# tavri_test_suite(<name> [LIBS <targets...>])
# One GoogleTest program of every *_test.cpp file of the calling folder and its sub-folders (tavri_folder_sources: a
# sub-folder with a CMakeLists.txt is a suite of its own); a *_linux_test.cpp or *_windows_test.cpp file tests what
# only that system has and joins the suite only there.
function(tavri_test_suite name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  tavri_folder_sources(sources *_test.cpp *_fixture.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_linux_test\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows_test\\.cpp$")
  endif()
  if(TAVRI_UNITY_TESTS)
    # The files are compiled in batches of eight: a batch parses GoogleTest and the standard library once and makes
    # the code of their templates once, which is most of what a test file costs to compile. The names at file scope
    # of the files of one suite (anonymous namespaces included) must therefore differ. A batch includes its files by
    # their path in the checkout (found through the checkout on the include path), not by an absolute path as CMake's
    # own unity build does, so that the compiler cache serves a clone in another folder.
    set(batches)
    list(LENGTH sources count)
    set(first 0)
    set(batch 0)
    while(first LESS count)
      set(content "/* The test files of one batch of ${name}, written by tavri_test_suite. */\n")
      math(EXPR last "${first} + 7")
      if(last GREATER_EQUAL count)
        math(EXPR last "${count} - 1")
      endif()
      foreach(index RANGE ${first} ${last})
        list(GET sources ${index} source)
        file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
        string(APPEND content "#include \"${relative}\"\n")
      endforeach()
      set(batch_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_batch_${batch}.cpp)
      file(CONFIGURE OUTPUT ${batch_file} CONTENT "${content}" @ONLY)
      list(APPEND batches ${batch_file})
      math(EXPR first "${last} + 1")
      math(EXPR batch "${batch} + 1")
    endwhile()
    set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
    add_executable(${name} ${batches} ${sources})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    set(compiled ${batches})
  else()
    add_executable(${name} ${sources})
    set(compiled ${sources})
  endif()
  # GoogleTest makes the header dearer: a suite of three batches or more pays for one.
  tavri_precompiled_headers(${name} 3 ${compiled} HEADERS <gtest/gtest.h>)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tavri_build_folders GTest::gtest GTest::gmock GTest::gtest_main)
  tavri_warnings(${name})
  # A suite's own code is compiled to build quickly, at -O0 (two thirds of the compile time of -O1); the libraries it
  # tests keep their flavour's optimisation. Under the sanitizers also without the fuzzers' coverage, which only the
  # libraries and the fuzz targets need.
  target_compile_options(${name} PRIVATE -O0 $<$<BOOL:${TAVRI_FUZZ}>:-fno-sanitize=fuzzer-no-link>)
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()
