# Cross toolchain: Debian's MinGW-w64 compilers for 64-bit Windows, posix thread model.
# Everything is linked statically, so the programs need no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(VELMOR_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   /usr/bin/${VELMOR_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${VELMOR_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER  /usr/bin/${VELMOR_MINGW_PREFIX}-windres)
set(CMAKE_AR           /usr/bin/${VELMOR_MINGW_PREFIX}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB       /usr/bin/${VELMOR_MINGW_PREFIX}-gcc-ranlib-posix CACHE FILEPATH "")

# Extra roots (a Qt built for Windows, for example) come from CMAKE_PREFIX_PATH;
# the host's own libraries and headers are never searched.
set(CMAKE_FIND_ROOT_PATH /usr/${VELMOR_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would hand over the host's (Linux) libraries.
set(PKG_CONFIG_EXECUTABLE "" CACHE FILEPATH "" FORCE)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run under Wine; ctest starts them through it.
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(VELMOR_WINE wine)
  if(VELMOR_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMOR_WINE})
  endif()
endif()
