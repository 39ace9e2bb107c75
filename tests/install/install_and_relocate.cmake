# Installs the build tree into a fresh STAGE prefix, then moves the whole tree
# to PREFIX, so that every consumer test works against an installation that
# no longer sits where it was installed: any absolute path baked into an
# installed file points at nothing.
#
#   cmake -DBUILD_DIR=... -DCONFIG=... -DSTAGE=... -DPREFIX=...
#         [-DCLEAN="dir;..."] -P install_and_relocate.cmake

foreach(var BUILD_DIR STAGE PREFIX)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE "${STAGE}" "${PREFIX}" ${CLEAN})

set(config_args)
if(CONFIG)
  set(config_args --config "${CONFIG}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${STAGE}" ${config_args}
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()

file(RENAME "${STAGE}" "${PREFIX}")
message(STATUS "installed into ${STAGE}, moved to ${PREFIX}")
