# The icon and version resource of the desktop tool, of the history window
# and of the commissioning window on Windows: the icon file is
# made from the icon's kept PNG sizes.
set(icon_sizes 16 24 32 48 64 128 256)
set(icon_images)
foreach(size ${icon_sizes})
    list(APPEND icon_images ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/${size}x${size}/apps/br.kv38t.kv38t2xxconfig.png)
endforeach()
set(KV38T_ICO ${CMAKE_BINARY_DIR}/packaging/KV38T2xxConfig.ico)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(OUTPUT ${KV38T_ICO}
                   COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/make-ico ${KV38T_ICO} ${icon_images}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make-ico ${icon_images} VERBATIM)
# "1.01": the resource's numbers are 1,1.
math(EXPR KV38T_VERSION_MINOR "${PROJECT_VERSION_MINOR}")
foreach(KV38T_PROGRAM KV38T2xxConfig KV38T2xxHistorico KV38T2xxComissionamento)
    set(resource ${CMAKE_BINARY_DIR}/packaging/${KV38T_PROGRAM}.rc)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/KV38T2xxConfig.rc.in ${resource} @ONLY)
    target_sources(${KV38T_PROGRAM} PRIVATE ${resource})
    set_source_files_properties(${resource} PROPERTIES OBJECT_DEPENDS ${KV38T_ICO})
endforeach()
