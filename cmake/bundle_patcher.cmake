# Build step: the stripped copy of the patcher that the client carries, refused when its size is outside what the
# client accepts at run time (it would then never write it).
#   cmake -DSTRIP=<strip> -DINPUT=<patcher> -DOUTPUT=<copy> -DMIN=<bytes> -DMAX=<bytes> -P bundle_patcher.cmake
set(temp "${OUTPUT}.tmp")
execute_process(COMMAND "${STRIP}" --strip-all -o "${temp}" "${INPUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE "${temp}")
  message(FATAL_ERROR "Cannot strip the patcher ${INPUT} for the client to carry.")
endif()
file(SIZE "${temp}" size)
if(size LESS MIN OR size GREATER MAX)
  file(REMOVE "${temp}")
  message(FATAL_ERROR "The stripped patcher is ${size} bytes; the client carries only a patcher of ${MIN} to "
                      "${MAX} bytes and would never write this one.")
endif()
# Unchanged bytes keep the copy's time, so the client is not rebuilt for a patcher that came out the same.
execute_process(COMMAND ${CMAKE_COMMAND} -E copy_if_different "${temp}" "${OUTPUT}")
file(REMOVE "${temp}")
