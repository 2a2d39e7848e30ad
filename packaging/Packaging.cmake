# What make install puts under PREFIX and make package into the Debian
# package: the programs, the menu entries with their icon, the AppStream
# metadata, the manual pages and the package's documents. Included after
# the programs' targets are defined.
if(WIN32 OR NOT TARGET KV38T2xxConfig)
    return()
endif()

include(GNUInstallDirs)

set(KV38T_PACKAGE_NAME kv38t2xxconfig)
# The menu entry, the icon and the AppStream metadata carry this name; the
# history window's menu entry its own.
set(KV38T_APP_ID br.kv38t.kv38t2xxconfig)
set(KV38T_HISTORY_APP_ID br.kv38t.kv38t2xxhistorico)
set(KV38T_PACKAGE_MAINTAINER "KV38T2xxConfig developers <kv38t2xxconfig@example.org>"
    CACHE STRING "The Debian package's Maintainer field")

set(packaging ${CMAKE_CURRENT_LIST_DIR})
set(generated ${CMAKE_BINARY_DIR}/packaging)
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${KV38T_PACKAGE_NAME})
set(mandir ${CMAKE_INSTALL_MANDIR}/man1)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)

# The main window's caption names the version; the package must not name
# another.
file(READ ${PROJECT_SOURCE_DIR}/src/ui/FormMain.ui main_form)
string(FIND "${main_form}" "<string>KV38T 2.xx Config (${PROJECT_VERSION})</string>" caption_at)
if(caption_at EQUAL -1)
    message(FATAL_ERROR "The main window's caption does not name version ${PROJECT_VERSION}")
endif()

set(manuals ${packaging}/KV38T2xxConfig.1 ${packaging}/KV38T2xxHistorico.1 ${packaging}/KV38T2xxComissionamento.1
            ${CMAKE_BINARY_DIR}/docs/kv38t.1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/ui/FormMain.ui)

# Debian wants manual pages and changelogs compressed to the maximum,
# without name or time stamp.
find_program(KV38T_GZIP gzip REQUIRED)
file(MAKE_DIRECTORY ${generated})
function(kv38t_gzip source output)
    add_custom_command(OUTPUT ${output} COMMAND sh -c "\"$0\" -9nc \"$1\" > \"$2\"" ${KV38T_GZIP} ${source} ${output}
                       DEPENDS ${source} VERBATIM)
endfunction()
set(compressed_manuals)
foreach(manual ${manuals})
    get_filename_component(name ${manual} NAME)
    kv38t_gzip(${manual} ${generated}/${name}.gz)
    list(APPEND compressed_manuals ${generated}/${name}.gz)
endforeach()
kv38t_gzip(${packaging}/changelog ${generated}/changelog.gz)
kv38t_gzip(${packaging}/changelog.Debian ${generated}/changelog.Debian.gz)
add_custom_target(kv38t_packaging_files ALL DEPENDS ${compressed_manuals} ${generated}/changelog.gz
                                                    ${generated}/changelog.Debian.gz)
add_dependencies(kv38t_packaging_files docs)

install(TARGETS KV38T2xxConfig KV38T2xxHistorico KV38T2xxComissionamento kv38t RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${packaging}/${KV38T_APP_ID}.desktop ${packaging}/${KV38T_HISTORY_APP_ID}.desktop
              ${packaging}/br.kv38t.kv38t2xxcomissionamento.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${packaging}/${KV38T_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(DIRECTORY ${packaging}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons)
install(FILES ${compressed_manuals} DESTINATION ${mandir})
install(FILES ${generated}/changelog.gz ${generated}/changelog.Debian.gz ${packaging}/copyright DESTINATION ${docdir})
# The user guide, in Portuguese, its figures inside the page.
install(FILES ${CMAKE_BINARY_DIR}/docs/guia.html DESTINATION ${docdir})
install(FILES ${packaging}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME ${KV38T_PACKAGE_NAME})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${KV38T_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "The KV38T2xxConfig authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "communication settings of KV38T 2.xx devices over RS-485")
file(READ ${packaging}/description.txt description)
set(CPACK_PACKAGE_DESCRIPTION "${description}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KV38T_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link come from dpkg-shlibdeps; what Qt loads
# at run time it cannot see: platform plugins and Qt's own translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# Tahoma, which the windows were laid out for.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-wine)
include(CPack)
