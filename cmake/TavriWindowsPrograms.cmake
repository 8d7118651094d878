# The three programs as players start them on Windows: windowed programs (no console of their own; what they print
# still reaches a console or file that the starter hands them). The installer has SDL linked in, since its uninstall
# copy runs alone from a temporary folder; so has the patcher, since Windows keeps every DLL a program loaded from
# being replaced while it runs, and SDL2.dll beside it is one of the files an update replaces.
foreach(program tavri_client tavri_patcher_app tavri_installer_program)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
endforeach()
foreach(program tavri_patcher_app tavri_installer_program)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES TAVRI_STATIC_SDL ON)
  endif()
endforeach()

# The installer a player runs, with its payload: release/Tavri Classic Setup.exe, made by make-installer under Wine
# from the three programs as a release ships them (ship/), the runtime DLLs and the sample install.
if(TARGET tavri_installer_program AND TARGET tavri_make_installer AND TARGET tavri_sample_data_tree AND
   TARGET tavri_installer_program_shipped)
  set(setup_output ${CMAKE_BINARY_DIR}/release/Tavri\ Classic\ Setup.exe)
  add_custom_command(
    OUTPUT ${setup_output}
    COMMAND ${CMAKE_COMMAND} -DWINE_RUN=${PROJECT_SOURCE_DIR}/scripts/wine-run -DWINE_PREFIX=${CMAKE_BINARY_DIR}/wine-prefix
            -DMAKE_INSTALLER=$<TARGET_FILE:tavri_make_installer>
            -DBIN=${CMAKE_BINARY_DIR}/bin -DSHIP=${TAVRI_SHIP_DIR} -DSAMPLE=${CMAKE_BINARY_DIR}/sample-data
            -DOUTPUT=${setup_output} -P ${PROJECT_SOURCE_DIR}/cmake/WindowsSetupPackage.cmake
    DEPENDS tavri_installer_program_shipped tavri_client_shipped tavri_patcher_app_shipped tavri_make_installer
            "${TAVRI_SHIP_DIR}/Tavri Classic Setup.exe" "${TAVRI_SHIP_DIR}/Tavri Classic.exe"
            "${TAVRI_SHIP_DIR}/Tavri Classic Patcher.exe" tavri_sample_data_tree ${CMAKE_BINARY_DIR}/sample-data.stamp
            ${PROJECT_SOURCE_DIR}/cmake/WindowsSetupPackage.cmake
    COMMENT "Writing release/Tavri Classic Setup.exe with its payload"
    VERBATIM)
  add_custom_target(tavri_windows_setup ALL DEPENDS ${setup_output})
endif()
