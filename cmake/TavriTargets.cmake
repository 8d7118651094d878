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
# With TAVRI_PRECOMPILED_HEADERS and clang, the compiled files begin with cmake/precompiled.h (and the further headers
# given) compiled once for the target with its own flags: the standard library (and SDL, for a target whose own files
# include it), parsed once instead of in each file. A target of fewer files than given gains nothing (the header costs
# as much as two or three of them) and goes without.
# g++ goes without: its compiled header of the same headers is some 80 MB, which every file's compile maps and the
# compiler cache reads and hashes whole, for as much processor time as the header saves or more; and the release
# flavour thereby compiles every file with its own includes alone, so a file that lacks one of them fails there (the
# Windows flavour does the same for the files only it compiles: see tavri_library).
# The header is made by an object library of the target's flags (clang refuses a compiled header made with others) and
# named to the compiler by the driver's -include-pch (CMake's own precompiled headers are not used: the cache could
# not serve their files to a clone in another folder).
function(tavri_precompiled_headers target least)
  cmake_parse_arguments(ARG "" "" "HEADERS" ${ARGN})
  set(compiled ${ARG_UNPARSED_ARGUMENTS})
  list(LENGTH compiled count)
  if(NOT TAVRI_PRECOMPILED_HEADERS OR NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang" OR count LESS least)
    return()
  endif()
  # SDL only for a target whose own files (or their headers) include it: the rest would parse it for nothing.
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    string(REGEX REPLACE "\\.cpp$" ".h" header "${source}")
    foreach(file IN ITEMS "${source}" "${header}")
      if(EXISTS "${file}")
        file(STRINGS "${file}" sdl_include REGEX "^#include <SDL" LIMIT_COUNT 1)
        if(sdl_include)
          list(APPEND ARG_HEADERS <SDL.h>)
          break()
        endif()
      endif()
    endforeach()
    if(sdl_include)
      break()
    endif()
  endforeach()
  set(headers ${target}_headers)
  set(content "/* The headers that ${target} compiles once (tavri_precompiled_headers). */\n")
  foreach(header IN ITEMS [["cmake/precompiled.h"]] ${ARG_HEADERS})
    string(APPEND content "#include ${header}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${headers}.cpp CONTENT "${content}")
  add_library(${headers} OBJECT ${CMAKE_CURRENT_BINARY_DIR}/${headers}.cpp)
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES)
    set_property(TARGET ${headers} PROPERTY ${property} "$<TARGET_PROPERTY:${target},${property}>")
  endforeach()
  target_link_libraries(${headers} PRIVATE "$<TARGET_PROPERTY:${target},LINK_LIBRARIES>")
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    # A program's files are compiled position independent as a program's (-fPIE), which the header must share.
    set_target_properties(${headers} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${headers} PRIVATE -fPIE)
  endif()
  # Compiled as a header, its templates' code made once in it (as CMake's own precompiled headers do). Always by the
  # compiler, never taken from the cache: a compiled header holds the absolute paths of the files it was made from,
  # which clang checks, so one made in another clone would tie this build to that clone's files (and fail, or name
  # them as dependencies, once they change or go).
  set_target_properties(${headers} PROPERTIES CXX_COMPILER_LAUNCHER "")
  target_compile_options(${headers} PRIVATE -x c++-header -fpch-instantiate-templates)
  # The files are compiled with it under the name <headers>.pch, beside which <headers>.pch.sum stands for its bytes in
  # the cache's key (CCACHE_PCH_EXTSUM): its bytes differ from clone to clone by those paths alone, and what they are
  # made of is in the key already, as the dependency file of each file compiled with it names the header's own files
  # (the standard library's, SDL's, cmake/precompiled.h), whose contents the cache hashes, beside the file's flags,
  # which hold the header's. So a clone in another folder takes the cached files, and a changed header or flag misses.
  # Linked anew each time the object is made (by a command of its own: a rule of the target's would wait for the
  # libraries the target links, and the target's files with it); the files are compiled again when it is.
  set(pch ${CMAKE_CURRENT_BINARY_DIR}/${headers}.pch)
  file(CONFIGURE OUTPUT ${pch}.sum CONTENT "${target}: see tavri_precompiled_headers in cmake/TavriTargets.cmake\n")
  add_custom_command(OUTPUT ${pch}
                     COMMAND ${CMAKE_COMMAND} -E rm -f ${pch}
                     COMMAND ${CMAKE_COMMAND} -E create_hardlink "$<TARGET_OBJECTS:${headers}>" ${pch}
                     DEPENDS "$<TARGET_OBJECTS:${headers}>" VERBATIM)
  add_custom_target(${headers}_pch DEPENDS ${pch})
  set_property(SOURCE ${compiled} APPEND PROPERTY COMPILE_OPTIONS -include-pch ${pch})
  set_property(SOURCE ${compiled} APPEND PROPERTY OBJECT_DEPENDS ${pch})
endfunction()

# tavri_batches(<target> <out> <files...>)
# Files of <target> to be compiled in batches of TAVRI_UNITY_BATCH_SIZE (eight) instead of one by one: a batch parses
# the standard library and the other headers its files share once and makes the code of their templates once, which
# is most of what a file costs to compile. The names at file scope of the files of one target (anonymous namespaces
# included) must therefore differ, whichever files share a batch: a batch size larger than the target compiles it as
# one batch, which shows every clash. <out> receives the batch files; the files themselves stay in the target's sources
# as headers (not compiled on their own). A batch includes its files by their path in the checkout (found through the
# checkout on the include path), not by an absolute path as CMake's own unity build does, so that the compiler cache
# serves a clone in another folder.
function(tavri_batches target out)
  set(sources ${ARGN})
  set(batches)
  list(LENGTH sources count)
  set(first 0)
  set(batch 0)
  while(first LESS count)
    set(content "/* The files of one batch of ${target}, written by tavri_batches. */\n")
    math(EXPR last "${first} + ${TAVRI_UNITY_BATCH_SIZE} - 1")
    if(last GREATER_EQUAL count)
      math(EXPR last "${count} - 1")
    endif()
    foreach(index RANGE ${first} ${last})
      list(GET sources ${index} source)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
      string(APPEND content "#include \"${relative}\"\n")
    endforeach()
    set(batch_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_batch_${batch}.cpp)
    file(CONFIGURE OUTPUT ${batch_file} CONTENT "${content}" @ONLY)
    list(APPEND batches ${batch_file})
    math(EXPR first "${last} + 1")
    math(EXPR batch "${batch} + 1")
  endwhile()
  set_source_files_properties(${sources} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out} ${batches} PARENT_SCOPE)
endfunction()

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
  set(compiled ${sources})
  if(TAVRI_UNITY_LIBRARIES)
    # A file of a backend folder (linux/ or windows/) is compiled alone: only its own system's flavour compiles it,
    # so that is where a file that lacks one of its includes must fail. The release flavour compiles the rest one by
    # one.
    set(alone)
    set(shared)
    foreach(source IN LISTS sources)
      file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${source})
      if(relative MATCHES "(^|/)(linux|windows)/")
        list(APPEND alone ${source})
      else()
        list(APPEND shared ${source})
      endif()
    endforeach()
    tavri_batches(${name} batches ${shared})
    target_sources(${name} PRIVATE ${batches})
    set(compiled ${batches} ${alone})
  endif()
  tavri_precompiled_headers(${name} 4 ${compiled})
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
  set_source_files_properties(${out} PROPERTIES COMPILE_OPTIONS "-Wno-overlength-strings")
endfunction()

# tavri_test_suite(<name> [LIBS <targets...>] [SHARDS <programs>])
# One GoogleTest program of every *_test.cpp file of the calling folder and its sub-folders (tavri_folder_sources: a
# sub-folder with a CMakeLists.txt is a suite of its own); a *_linux_test.cpp or *_windows_test.cpp file tests what
# only that system has and joins the suite only there. CTest runs each test in a program of its own (<suite>.<test>),
# or with TAVRI_SUITE_SHARDS the suite in SHARDS programs (default 2) that share its tests out.
function(tavri_test_suite name)
  cmake_parse_arguments(ARG "" "SHARDS" "LIBS" ${ARGN})
  tavri_folder_sources(sources *_test.cpp *_fixture.cpp)
  if(WIN32)
    list(FILTER sources EXCLUDE REGEX "_linux_test\\.cpp$")
  else()
    list(FILTER sources EXCLUDE REGEX "_windows_test\\.cpp$")
  endif()
  if(TAVRI_UNITY_TESTS)
    # A batch parses GoogleTest once as well (tavri_batches).
    tavri_batches(${name} batches ${sources})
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
  if(TAVRI_SUITE_SHARDS)
    # A few programs run the suite, each its share of the tests (GoogleTest's sharding: every SHARDS-th test, in the
    # suite's order), named <suite>.shard<i>of<n>; a long suite may ask for more (SHARDS), so that none is left
    # running alone at the end. GoogleTest names each failing test in the output that CTest shows.
    if(NOT ARG_SHARDS)
      set(ARG_SHARDS 2)
    endif()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(index RANGE ${last})
      math(EXPR number "${index} + 1")
      add_test(NAME ${name}.shard${number}of${ARG_SHARDS} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      set_tests_properties(${name}.shard${number}of${ARG_SHARDS} PROPERTIES TIMEOUT 900
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
    endforeach()
  else()
    gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()
