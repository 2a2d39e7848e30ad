# The cross-built Windows tests run under Debian's Wine (64-bit), in a prefix
# that scripts/test-windows makes inside the build folder. Every test runs as
# a program of its own, found when the tests are run (the prefix need not
# exist while building).
set(KV38T_WINEPREFIX "${CMAKE_BINARY_DIR}/wineprefix" CACHE PATH "The Wine prefix the Windows tests run in")
set(KV38T_WINE_ENV env WINEPREFIX=${KV38T_WINEPREFIX} WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KV38T_WINE_ENV} wine)
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)
# Wine shows the Linux file system as drive Z:.
set(KV38T_HOST_ROOT Z:)

set(KV38T_LINUX_BUILD "" CACHE PATH "A Linux build of this project that holds kv38t-sim and line-peer")
if(NOT KV38T_LINUX_BUILD)
    message(FATAL_ERROR "KV38T_LINUX_BUILD must name a Linux build with kv38t-sim and line-peer")
endif()
set(KV38T_SIMULATOR ${KV38T_LINUX_BUILD}/tools/simulator/kv38t-sim)
set(KV38T_LINE_PEER ${KV38T_LINUX_BUILD}/tests/wine/line-peer)

# Sets out to the start of a command that runs the command given after it
# with the COM port `port` leading to the Linux program given here, in the
# Wine prefix. One port for each group of tests, from COM200 up.
function(kv38t_wine_peer out port)
    set(${out} ${KV38T_WINE_ENV} ${PROJECT_SOURCE_DIR}/scripts/wine-com ${port} ${ARGN} -- PARENT_SCOPE)
endfunction()

# The same for a Windows program run under Wine: the emulator of a test
# executable (CMAKE_CROSSCOMPILING_EMULATOR while it is added).
function(kv38t_wine_on_port out port)
    kv38t_wine_peer(command ${port} ${ARGN})
    set(${out} ${command} wine PARENT_SCOPE)
endfunction()
