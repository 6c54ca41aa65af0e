# Installing the module as a library a host app embeds: the shared library, the one public header,
# the assets (share/halvorn-ar/, where the installed library finds them), a CMake package
# (find_package(halvorn-ar) -> halvorn-ar::halvorn_ar, and halvorn-ar::halvorn_ar_static for the
# static form) and pkg-config files (halvorn-ar, halvorn-ar-static).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

list(TRANSFORM HALVORN_STATIC_LINK_LIBRARIES PREPEND "-l" OUTPUT_VARIABLE halvorn_static_flags)
list(JOIN halvorn_static_flags " " HALVORN_STATIC_LIBS)
set(HALVORN_STATIC_LIBRARY_NAMES "${HALVORN_STATIC_LINK_LIBRARIES}")

install(TARGETS halvorn_ar EXPORT halvorn-arTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/halvorn-ar
        PATTERN "scenarios" EXCLUDE)

# The static form: the merged archive (bindings/CMakeLists.txt).
install(FILES ${PROJECT_BINARY_DIR}/bindings/libhalvorn_ar.a DESTINATION ${CMAKE_INSTALL_LIBDIR})

set(halvorn_cmake_dir ${CMAKE_INSTALL_LIBDIR}/cmake/halvorn-ar)
install(EXPORT halvorn-arTargets NAMESPACE halvorn-ar:: DESTINATION ${halvorn_cmake_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/halvorn-arConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/halvorn-arConfig.cmake
                              INSTALL_DESTINATION ${halvorn_cmake_dir}
                              PATH_VARS CMAKE_INSTALL_LIBDIR CMAKE_INSTALL_INCLUDEDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/halvorn-arConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/halvorn-arConfig.cmake
              ${PROJECT_BINARY_DIR}/halvorn-arConfigVersion.cmake
        DESTINATION ${halvorn_cmake_dir})

# pkg-config: paths relative to the .pc file's prefix, so a moved installation still works.
file(RELATIVE_PATH halvorn_pc_prefix ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" halvorn_pc_prefix "${halvorn_pc_prefix}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/halvorn-ar.pc.in ${PROJECT_BINARY_DIR}/halvorn-ar.pc @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/halvorn-ar-static.pc.in
               ${PROJECT_BINARY_DIR}/halvorn-ar-static.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/halvorn-ar.pc ${PROJECT_BINARY_DIR}/halvorn-ar-static.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
