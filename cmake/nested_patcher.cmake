# Build step of the sanitizer flavours: the patcher that the client carries is built without instrumentation in a
# release tree of its own (instrumented, it is several times larger than the client accepts), as the release flavour
# builds it: its compiler (the default one) and flags (scripts/build release), so that where the release build has
# compiled the same files at the same depth, the compiler cache serves them.
#   cmake -DSOURCE=<project> -DBINARY=<tree> -DWERROR=<ON|OFF> -DUPDATE_HOST=<host> -DUPDATE_MANIFEST_PATH=<path>
#         -P nested_patcher.cmake
# The tree is configured again when the outer build's update address changed since it was made.
set(address "TAVRI_UPDATE_HOST:STRING=${UPDATE_HOST}" "TAVRI_UPDATE_MANIFEST_PATH:STRING=${UPDATE_MANIFEST_PATH}")
set(kept)
if(EXISTS "${BINARY}/CMakeCache.txt")
  file(STRINGS "${BINARY}/CMakeCache.txt" kept REGEX "^TAVRI_UPDATE_(HOST|MANIFEST_PATH):")
endif()
if(NOT kept STREQUAL address)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S "${SOURCE}" -B "${BINARY}" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
            -DTAVRI_BUILD_TESTS=OFF -DTAVRI_BUILD_BENCH=OFF -DTAVRI_WERROR=${WERROR}
            "-DTAVRI_UPDATE_HOST=${UPDATE_HOST}"
            "-DTAVRI_UPDATE_MANIFEST_PATH=${UPDATE_MANIFEST_PATH}"
    OUTPUT_QUIET RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Cannot configure the release tree of the bundled patcher in ${BINARY}.")
  endif()
endif()
# The outer build's job limit holds here too.
set(jobs $ENV{TAVRI_JOBS})
if(NOT jobs)
  set(jobs 2)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build "${BINARY}" --target tavri_patcher_app -j ${jobs}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Cannot build the bundled patcher in ${BINARY}.")
endif()
