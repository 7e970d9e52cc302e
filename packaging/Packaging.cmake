# Installation and the Debian package (cpack -G DEB from the build folder).
# Installed layout under /usr:
#   bin/quadrillo, bin/transmira                  the two programs
#   lib/<multiarch>/quadrillo/                     their private libraries and the
#                                                  plugins (web map, charts, mail, feeds)
#   lib/quadrillo/                                 quadrillo-createdb, scripts/
#   share/quadrillo/                               creation script, demo register, reports/
#   share/doc/quadrillo/                           the manual, copyright, changelog.gz
#   share/man/man1/                                quadrillo(1), transmira(1)
#   share/applications/, share/icons/hicolor/      menu entries and the ambulance icon
# The programs find their libraries through a relative run path, so the
# package also works unpacked anywhere (dpkg -x).
#
# The package passes lintian with no error and no warning (tests/package_test.sh
# checks it) and needs no override:
# - the private libraries lie in lib/<multiarch>/quadrillo, where no
#   maintainer script has to call ldconfig (CPack adds ldconfig to postinst
#   and postrm for anything under lib/ or lib/<dir>/, which a private library
#   beside its programs does not need);
# - copyright is machine-readable (packaging/copyright), the changelog and the
#   manual pages are compressed with gzip -9n (no time stamp, so the package
#   builds the same twice);
# - the description is in one language, its lines shorter than 80 characters.
set(QUADRILLO_PRIVATE_DIR lib/quadrillo)
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(QUADRILLO_LIBRARY_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/quadrillo)
    set(QUADRILLO_LIBRARY_FROM_HELPERS "../${CMAKE_LIBRARY_ARCHITECTURE}/quadrillo")
else()
    set(QUADRILLO_LIBRARY_DIR lib/quadrillo-libs)
    set(QUADRILLO_LIBRARY_FROM_HELPERS "../quadrillo-libs")
endif()
set_target_properties(quadrillo_core quadrillo_ui quadrillo_webmap quadrillo_charts quadrillo_mail quadrillo_feeds PROPERTIES INSTALL_RPATH "$ORIGIN")
# The program finds the plugins in the same folder (data/FeaturePlugins.cpp).
set_source_files_properties(data/FeaturePlugins.cpp PROPERTIES
                            COMPILE_DEFINITIONS QUADRILLO_LIBRARY_DIR="${QUADRILLO_LIBRARY_DIR}")
set_target_properties(quadrillo-createdb PROPERTIES INSTALL_RPATH "$ORIGIN/${QUADRILLO_LIBRARY_FROM_HELPERS}")
set_target_properties(quadrillo transmira PROPERTIES INSTALL_RPATH "$ORIGIN/../${QUADRILLO_LIBRARY_DIR}")

install(TARGETS quadrillo transmira RUNTIME DESTINATION bin)
install(TARGETS quadrillo_core quadrillo_ui quadrillo_webmap quadrillo_charts quadrillo_mail quadrillo_feeds LIBRARY DESTINATION ${QUADRILLO_LIBRARY_DIR})
install(TARGETS quadrillo-createdb RUNTIME DESTINATION ${QUADRILLO_PRIVATE_DIR})
install(PROGRAMS scripts/privatedb.sh scripts/demodb.sh DESTINATION ${QUADRILLO_PRIVATE_DIR}/scripts)
install(FILES data/schema/database.sql data/schema/upgrade-secrets.sql data/schema/upgrade-repeats.sql data/schema/upgrade-totals.sql data/schema/demo.sql data/schema/demo_turno.sql DESTINATION share/quadrillo)
install(DIRECTORY resources/reports/ DESTINATION share/quadrillo/reports FILES_MATCHING PATTERN "*.html")
install(FILES shell/ui/manual/manuale.html packaging/copyright DESTINATION share/doc/quadrillo)

# The changelog and the manual pages, compressed as Debian wants them.
set(QUADRILLO_PACKAGE_DOCS)
foreach(doc IN ITEMS changelog man/quadrillo.1 man/transmira.1)
    get_filename_component(name ${doc} NAME)
    set(compressed ${CMAKE_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(OUTPUT ${compressed}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
                       COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/packaging/${doc} > ${compressed}
                       DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${doc} VERBATIM)
    list(APPEND QUADRILLO_PACKAGE_DOCS ${compressed})
endforeach()
add_custom_target(package_docs ALL DEPENDS ${QUADRILLO_PACKAGE_DOCS})
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz DESTINATION share/doc/quadrillo)
install(FILES ${CMAKE_BINARY_DIR}/packaging/quadrillo.1.gz ${CMAKE_BINARY_DIR}/packaging/transmira.1.gz
        DESTINATION share/man/man1)
install(FILES packaging/quadrillo.desktop packaging/transmira.desktop DESTINATION share/applications)
install(FILES resources/icons/ambulanza.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME quadrillo-ambulanza.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quadrillo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quadrillo <assistenza@quadrillo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "dispatch desk register of a volunteer ambulance association")
# One paragraph, in English as the summary, each line under 80 characters.
set(CPACK_PACKAGE_DESCRIPTION "Quadrillo registers the services of the dispatch desk of a volunteer
ambulance association on a MariaDB or MySQL server shared by several
workstations: service sheets and 118 missions, vehicles in service with
their crews and states, attendance, personnel and members, SMS through the
gnokii SMS daemon, the emergency centre's live feeds and printed reports.
The program speaks Italian. Transmira creates its database and converts the
register of version 4.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# What the shared-library scan cannot see: the database driver and the
# platform plugins loaded at run time, the web view's helper process, and the
# client tools of dumps and of the private demo server.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-mysql, qt6-qpa-plugins, libqt6svg6, libqt6webenginecore6-bin, mariadb-client")
# Qt's Italian translations: its dialogs and context menus in Italian.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mariadb-server, poppler-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnokii-smsd-mysql")
set(CPACK_STRIP_FILES ON)
include(CPack)
