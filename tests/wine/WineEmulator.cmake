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
