# Installation and the Debian package (cpack -G DEB from the build folder).
# Installed layout under /usr:
#   bin/quadrillo, bin/transmira                  the two programs
#   lib/quadrillo/                                 their libraries, quadrillo-createdb, scripts/
#   share/quadrillo/                               creation script, demo register, reports/
#   share/doc/quadrillo/                           the manual
#   share/applications/, share/icons/hicolor/      menu entries and the ambulance icon
# The programs find their libraries through a relative run path, so the
# package also works unpacked anywhere (dpkg -x).
set(QUADRILLO_PRIVATE_DIR lib/quadrillo)
set_target_properties(quadrillo_core quadrillo_ui quadrillo-createdb PROPERTIES INSTALL_RPATH "$ORIGIN")
set_target_properties(quadrillo transmira PROPERTIES INSTALL_RPATH "$ORIGIN/../${QUADRILLO_PRIVATE_DIR}")

install(TARGETS quadrillo transmira RUNTIME DESTINATION bin)
install(TARGETS quadrillo_core quadrillo_ui LIBRARY DESTINATION ${QUADRILLO_PRIVATE_DIR})
install(TARGETS quadrillo-createdb RUNTIME DESTINATION ${QUADRILLO_PRIVATE_DIR})
install(PROGRAMS scripts/privatedb.sh scripts/demodb.sh DESTINATION ${QUADRILLO_PRIVATE_DIR}/scripts)
install(FILES data/schema/database.sql data/schema/upgrade-secrets.sql data/schema/demo.sql data/schema/demo_turno.sql DESTINATION share/quadrillo)
install(DIRECTORY resources/reports/ DESTINATION share/quadrillo/reports FILES_MATCHING PATTERN "*.html")
install(FILES shell/ui/manual/manuale.html DESTINATION share/doc/quadrillo)
install(FILES packaging/quadrillo.desktop packaging/transmira.desktop DESTINATION share/applications)
install(FILES resources/icons/ambulanza.svg DESTINATION share/icons/hicolor/scalable/apps
        RENAME quadrillo-ambulanza.svg)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quadrillo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quadrillo <assistenza@quadrillo.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Registro del centralino di un'associazione di pubblica assistenza")
set(CPACK_PACKAGE_DESCRIPTION "Quadrillo registers the services of a volunteer ambulance association's dispatch desk \
(missions, vehicles, crews, personnel, members) on a MariaDB server; Transmira creates its database and converts \
the data of version 4.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
# What the shared-library scan cannot see: the database driver and the
# platform plugins loaded at run time, the web view's helper process, and the
# client tools of dumps and of the private demo server.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-mysql, qt6-qpa-plugins, libqt6svg6, libqt6webenginecore6-bin, mariadb-client")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "mariadb-server, poppler-utils")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnokii-smsd-mysql")
set(CPACK_STRIP_FILES ON)
include(CPack)
