# velmor_glob_sources(<var> <dir>): the .cpp files of a folder, with the files
# of the other system left out (*_posix.cpp on Windows, *_win.cpp elsewhere).
function(velmor_glob_sources out dir)
  file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(WIN32)
    list(FILTER found EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER found EXCLUDE REGEX "_win\\.cpp$")
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
