# Cross-building for 64-bit Windows with Debian's mingw-w64. Programs are
# linked statically, so that they run without the compiler's DLLs, under
# Wine or on a Windows machine.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-x86_64-dll.cmake)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
