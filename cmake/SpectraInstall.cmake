# Installation of one shipped library as a self-contained package: the shared
# library with its SOVERSION links, its public header, a CMake package
# (<lib>Config.cmake, <lib>ConfigVersion.cmake, <lib>Targets.cmake giving the
# target <lib>::<lib>) and a pkg-config file <lib>.pc.
#
# Every installed file locates the prefix relative to itself, so an installed
# tree may be moved or copied elsewhere and still be found and linked.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(SPECTRA_CMAKE_TEMPLATES ${CMAKE_CURRENT_LIST_DIR})

# pkg-config finds the prefix from the .pc file's own folder (${pcfiledir}).
function(spectra_pkgconfig_prefix out)
  set(pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  if(IS_ABSOLUTE "${pcdir}")
    set(${out} "${CMAKE_INSTALL_PREFIX}" PARENT_SCOPE)
  else()
    file(RELATIVE_PATH up "/root/${pcdir}" "/root")
    string(REGEX REPLACE "/$" "" up "${up}")
    set(${out} "\${pcfiledir}/${up}" PARENT_SCOPE)
  endif()
endfunction()

# A directory as the .pc file spells it: relative ones hang off ${prefix}.
function(spectra_pkgconfig_dir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "\${prefix}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# spectra_install_library(<target> HEADER <file> DESCRIPTION <text>)
function(spectra_install_library lib)
  cmake_parse_arguments(ARG "" "HEADER;DESCRIPTION" "" ${ARGN})
  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${lib})

  install(TARGETS ${lib} EXPORT ${lib}Targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${ARG_HEADER} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT ${lib}Targets NAMESPACE ${lib}:: DESTINATION ${package_dir})

  set(LIB ${lib})
  set(LIB_DESCRIPTION "${ARG_DESCRIPTION}")
  set(LIB_EXACT_SINCOS ${SPECTRA_EXACT_SINCOS_VALUE})
  if(SPECTRA_EXACT_SINCOS_VALUE)
    set(LIB_EXACT_SINCOS_BOOL TRUE)
  else()
    set(LIB_EXACT_SINCOS_BOOL FALSE)
  endif()
  set(SPECTRA_FORTRAN_MODULE_DIR ${CMAKE_INSTALL_INCLUDEDIR})
  configure_package_config_file(
    ${SPECTRA_CMAKE_TEMPLATES}/package-config.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/${lib}Config.cmake
    INSTALL_DESTINATION ${package_dir}
    PATH_VARS CMAKE_INSTALL_INCLUDEDIR SPECTRA_FORTRAN_MODULE_DIR)
  write_basic_package_version_file(
    ${CMAKE_CURRENT_BINARY_DIR}/${lib}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
  install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/${lib}Config.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/${lib}ConfigVersion.cmake
    DESTINATION ${package_dir})

  spectra_pkgconfig_prefix(PC_PREFIX)
  spectra_pkgconfig_dir(PC_LIBDIR ${CMAKE_INSTALL_LIBDIR})
  spectra_pkgconfig_dir(PC_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR})
  configure_file(${SPECTRA_CMAKE_TEMPLATES}/library.pc.in
                 ${CMAKE_CURRENT_BINARY_DIR}/${lib}.pc @ONLY)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${lib}.pc
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# What both packages share: the Fortran interface module beside the headers,
# the header that says which sine-cosine the libraries use, and the licence.
function(spectra_install_shared_files)
  install(FILES ${PROJECT_BINARY_DIR}/include/spectra_sincos_mode.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/fortran/spectra.f90
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
endfunction()
