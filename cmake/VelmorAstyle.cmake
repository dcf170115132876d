# The Artistic Style library as the target velmor_astyle: Debian's libastyle on Linux; for
# Windows the prebuilt static MinGW library, unpacked into the build folder by the Windows
# build scripts (scripts/windows-astyle.sh), or wherever VELMOR_ASTYLE_ROOT points.
if(WIN32)
  set(VELMOR_ASTYLE_ROOT ${CMAKE_BINARY_DIR}/astyle-mingw CACHE PATH
      "The unpacked static Artistic Style library for MinGW (holds lib/libastyle.a)")
  set(astyle_library ${VELMOR_ASTYLE_ROOT}/lib/libastyle.a)
  if(NOT EXISTS ${astyle_library})
    message(FATAL_ERROR "Artistic Style for Windows not found: ${astyle_library} "
                        "(scripts/windows-astyle.sh unpacks it)")
  endif()
  add_library(velmor_astyle STATIC IMPORTED)
  set_target_properties(velmor_astyle PROPERTIES IMPORTED_LOCATION ${astyle_library})
else()
  find_library(VELMOR_ASTYLE_LIBRARY NAMES astyle)
  if(NOT VELMOR_ASTYLE_LIBRARY)
    message(FATAL_ERROR "Artistic Style library not found (Debian: libastyle-dev)")
  endif()
  add_library(velmor_astyle UNKNOWN IMPORTED)
  set_target_properties(velmor_astyle PROPERTIES IMPORTED_LOCATION ${VELMOR_ASTYLE_LIBRARY})
endif()
