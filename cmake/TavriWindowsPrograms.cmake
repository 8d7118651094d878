# The three programs as players start them on Windows: windowed programs (no console of their own; what they print
# still reaches a console or file that the starter hands them), the installer with SDL linked in, since its
# uninstall copy runs alone from a temporary folder.
foreach(program tavri_client tavri_patcher_app tavri_installer_program)
  if(TARGET ${program})
    set_target_properties(${program} PROPERTIES WIN32_EXECUTABLE ON)
  endif()
endforeach()
if(TARGET tavri_installer_program)
  set_target_properties(tavri_installer_program PROPERTIES TAVRI_STATIC_SDL ON)
endif()
