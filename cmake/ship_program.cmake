# Build step: the copy of a program that a release ships. Its line tables go into a file of their own, which the
# copy names (a GNU debug link: a debugger that has the file beside the program, or is pointed at it, reads them);
# the copy keeps its symbol names, from which the crash report names the functions of a stack.
#   cmake -DOBJCOPY=<objcopy> -DINPUT=<program> -DOUTPUT=<shipped copy> -DDEBUG=<line tables file>
#         -P ship_program.cmake
get_filename_component(folder "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${folder}")
set(temp "${OUTPUT}.tmp")
execute_process(COMMAND "${OBJCOPY}" --only-keep-debug "${INPUT}" "${DEBUG}" RESULT_VARIABLE result)
if(result EQUAL 0)
  # The link holds the debug file's name and checksum; objcopy reads it from where it lies.
  execute_process(COMMAND "${OBJCOPY}" --strip-debug "--add-gnu-debuglink=${DEBUG}" "${INPUT}" "${temp}"
                  RESULT_VARIABLE result)
endif()
if(NOT result EQUAL 0)
  file(REMOVE "${temp}" "${DEBUG}")
  message(FATAL_ERROR "Cannot write the shipped copy of ${INPUT}.")
endif()
# Readable by everyone who may run it, whatever the umask of the build.
file(CHMOD "${temp}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                 WORLD_EXECUTE)
file(CHMOD "${DEBUG}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(RENAME "${temp}" "${OUTPUT}")
