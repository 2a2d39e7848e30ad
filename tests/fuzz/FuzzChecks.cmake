# The fuzz targets' checks, shared by the fuzzers (fuzz/CMakeLists.txt) and by
# the regression test of the normal build, which runs the kept inputs.
add_library(kv38t_fuzz_checks STATIC
    ${CMAKE_CURRENT_LIST_DIR}/CodecCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FuzzInput.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProtocolCheck.cpp
)
target_link_libraries(kv38t_fuzz_checks PUBLIC kv38t_protocol kv38t_config kv38t_fake_serial)
