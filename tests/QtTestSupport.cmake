find_package(Qt6 REQUIRED COMPONENTS Test)
# The tests include the forms' generated headers from the ui library.
set(CMAKE_AUTOUIC OFF)

# The Qt part: the worker runs under the progress dialog, the whole tool
# with a user playing its modal windows, and on Linux both in front of a
# simulated device on a pseudo-terminal.
add_library(kv38t_test_support STATIC
    support/HistoryWindowDriver.cpp
    support/ProgressProbe.cpp
    support/TestMain.cpp
    support/ToolWindows.cpp
    support/UnderDialog.cpp
    support/UserScript.cpp
)
if(NOT WIN32)
    target_sources(kv38t_test_support PRIVATE support/ToolFixture.cpp support/WorkerRuns.cpp)
else()
    # The history folder of a test's own; on Linux the core's tests have it.
    target_sources(kv38t_test_support PRIVATE support/HistoryUnderTest.cpp)
endif()
target_link_libraries(kv38t_test_support PUBLIC kv38t_test_core kv38t_history_window Qt6::Test)
