# The release settings a cross build shares with the native build whose programs it runs (TAVRI_HOST_TOOLS): that
# build's make-sample-data packs the Tavri.tca the Windows installer carries, with the asset key compiled into it,
# so a client built with another key could not open its own package; and one release has one update host.
#
# Included by CMakeLists.txt; also run on its own, which is how the check is tested:
#   cmake -DHOST_BUILD=<native build folder> -DASSET_KEY_FILE=<key file or empty> -DUPDATE_HOST=<host>
#         -P host_build_settings.cmake

# tavri_host_build_setting(<native build folder> <name> <out>): the setting as that build's cache holds it; <out> is
# left undefined when the cache has no such entry.
function(tavri_host_build_setting host_build name out)
  file(STRINGS "${host_build}/CMakeCache.txt" lines REGEX "^${name}:[A-Z]+=")
  if(lines)
    list(GET lines 0 line)
    string(REGEX REPLACE "^${name}:[A-Z]+=" "" value "${line}")
    set(${out} "${value}" PARENT_SCOPE)
  endif()
endfunction()

# tavri_take_host_build_setting(<native build folder> <name> <type> <doc>): a cache setting not given to this build
# takes that build's value, where its cache has one.
function(tavri_take_host_build_setting host_build name type doc)
  if(NOT DEFINED CACHE{${name}})
    tavri_host_build_setting("${host_build}" ${name} value)
    if(DEFINED value)
      set(${name} "${value}" CACHE ${type} "${doc}")
    endif()
  endif()
endfunction()

# The key a setting stands for, as people recognise it, and its bytes' digest (two files with the same 32 bytes are
# the same key).
function(tavri_describe_asset_key key_file description digest)
  if(key_file STREQUAL "")
    set(${description} "the built-in key" PARENT_SCOPE)
    set(${digest} "built-in" PARENT_SCOPE)
  elseif(NOT EXISTS "${key_file}")
    set(${description} "${key_file} (missing)" PARENT_SCOPE)
    set(${digest} "missing ${key_file}" PARENT_SCOPE)
  else()
    file(SHA256 "${key_file}" sum)
    set(${description} "${key_file}" PARENT_SCOPE)
    set(${digest} "${sum}" PARENT_SCOPE)
  endif()
endfunction()

# tavri_check_host_build_settings(<native build folder> <key file> <update host>): stops with both values named when
# the cross build's asset key or update host differs from the native build's.
function(tavri_check_host_build_settings host_build key_file update_host)
  if(NOT EXISTS "${host_build}/CMakeCache.txt")
    message(FATAL_ERROR "TAVRI_HOST_TOOLS: ${host_build} is not a configured build folder (no CMakeCache.txt)")
  endif()
  set(host_key "")
  tavri_host_build_setting("${host_build}" TAVRI_ASSET_KEY_FILE host_key)
  tavri_describe_asset_key("${host_key}" host_key_text host_key_digest)
  tavri_describe_asset_key("${key_file}" key_text key_digest)
  set(problems)
  if(NOT host_key_digest STREQUAL key_digest)
    string(CONCAT problem "the asset key: ${key_text} here (TAVRI_ASSET_KEY_FILE), ${host_key_text} in "
                          "${host_build}, whose make-sample-data packs the installer's Tavri.tca: the installed "
                          "client could not open its own package")
    list(APPEND problems "${problem}")
  endif()
  tavri_host_build_setting("${host_build}" TAVRI_UPDATE_HOST host_update_host)
  if(DEFINED host_update_host AND NOT host_update_host STREQUAL update_host)
    list(APPEND problems "the update host: ${update_host} here (TAVRI_UPDATE_HOST), ${host_update_host} in ${host_build}")
  endif()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "This build and the native build whose programs it runs (TAVRI_HOST_TOOLS) are of different "
                        "releases:\n  ${text}\nBuild both with the same settings (scripts/build windows takes the "
                        "release build's when it is given none).")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tavri_check_host_build_settings("${HOST_BUILD}" "${ASSET_KEY_FILE}" "${UPDATE_HOST}")
endif()
