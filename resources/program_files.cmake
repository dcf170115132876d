# key_ccpp.ini, the keyword list that ships with the program: put beside the built program and
# installed beside it.
set(keyword_file ${CMAKE_CURRENT_SOURCE_DIR}/key_ccpp.ini)
# Copied only when the shipped list is newer, so a list edited through the program's keyword
# window in the build tree survives rebuilds.
add_custom_command(OUTPUT ${VELMOR_PROGRAM_DIR}/key_ccpp.ini
                   COMMAND ${CMAKE_COMMAND} -E copy ${keyword_file} ${VELMOR_PROGRAM_DIR}/key_ccpp.ini
                   DEPENDS ${keyword_file}
                   COMMENT "Putting key_ccpp.ini beside the program"
                   VERBATIM)
# The compiler-message hint table, which a teacher may extend, lies beside the program too.
set(hint_file ${CMAKE_CURRENT_SOURCE_DIR}/compiler_hints.txt)
add_custom_command(OUTPUT ${VELMOR_PROGRAM_DIR}/compiler_hints.txt
                   COMMAND ${CMAKE_COMMAND} -E copy ${hint_file} ${VELMOR_PROGRAM_DIR}/compiler_hints.txt
                   DEPENDS ${hint_file}
                   COMMENT "Putting compiler_hints.txt beside the program"
                   VERBATIM)
add_custom_target(velmor_program_files ALL DEPENDS ${VELMOR_PROGRAM_DIR}/key_ccpp.ini
                  ${VELMOR_PROGRAM_DIR}/compiler_hints.txt)

# velmor_program_files(<target>): called where the program's target is made. The target is built
# together with its files (key_ccpp.ini; on Windows also what velmor.rc names), and
# `cmake --install` puts it and key_ccpp.ini into bin/.
function(velmor_program_files target)
  add_dependencies(${target} velmor_program_files)
  get_property(windows_inputs GLOBAL PROPERTY VELMOR_WINDOWS_RESOURCE_INPUTS)
  if(windows_inputs)
    add_dependencies(${target} velmor_windows_files)
    set_source_files_properties(${VELMOR_WINDOWS_RESOURCES} PROPERTIES
                                OBJECT_DEPENDS "${windows_inputs}")
  endif()
  include(GNUInstallDirs)
  install(TARGETS ${target} RUNTIME DESTINATION ${VELMOR_INSTALL_PROGRAM_DIR})
  set(teacher_files ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/key_ccpp.ini
                    ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/compiler_hints.txt)
  if(VELMOR_INSTALL_CONFIG_DIR)
    # A teacher may change both files: the package keeps them where the system keeps
    # changed configuration across upgrades, and the program finds them through links.
    install(FILES ${teacher_files} DESTINATION ${VELMOR_INSTALL_CONFIG_DIR})
    set(link_dir ${PROJECT_BINARY_DIR}/config-links)
    file(MAKE_DIRECTORY ${link_dir})
    foreach(file IN LISTS teacher_files)
      get_filename_component(name ${file} NAME)
      file(CREATE_LINK ${VELMOR_INSTALL_CONFIG_DIR}/${name} ${link_dir}/${name} SYMBOLIC)
      install(FILES ${link_dir}/${name} DESTINATION ${VELMOR_INSTALL_PROGRAM_DIR})
    endforeach()
  else()
    install(FILES ${teacher_files} DESTINATION ${VELMOR_INSTALL_PROGRAM_DIR})
  endif()
endfunction()
