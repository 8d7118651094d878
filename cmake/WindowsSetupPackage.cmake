# Writes the Windows installer that a player runs: the plain installer with the client, the patcher, the runtime
# DLLs and the sample install's package appended (run at build time by the Windows build, see
# TavriWindowsPrograms.cmake).
# Inputs: WINE_RUN and WINE_PREFIX (scripts/wine-run and the build's Wine prefix), MAKE_INSTALLER, BIN (the
# build's bin folder, with the DLLs), SHIP (the programs as a release ships them), SAMPLE (the sample install),
# OUTPUT.
get_filename_component(stage ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${stage})
set(version_file ${stage}/Tavri.version)
file(WRITE ${version_file} "1.0.0\r\n")
set(adds)
foreach(dll SDL2.dll SDL2_mixer.dll TavriZ.dll)
  list(APPEND adds --add "${dll}=${BIN}/${dll}")
endforeach()
# The game's data and default settings travel inside Tavri.tca alone, as on Linux: the client unpacks the package
# at every start, so a loose copy of the data folder would never be read, and the patcher could not keep it current.
execute_process(
  COMMAND ${WINE_RUN} ${WINE_PREFIX} ${MAKE_INSTALLER} --installer "${SHIP}/Tavri Classic Setup.exe" --output ${OUTPUT}
          --client "${SHIP}/Tavri Classic.exe" --patcher "${SHIP}/Tavri Classic Patcher.exe"
          --package ${SAMPLE}/Tavri.tca --version-file ${version_file} ${adds}
  RESULT_VARIABLE code)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "make-installer failed (${code})")
endif()
# make-installer writes the file with a private security descriptor, which Wine turns into mode 0750 here; the
# installer is for everyone to run.
file(CHMOD ${OUTPUT} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                WORLD_EXECUTE)
