# Builds one source file the way a Makefile user would, with nothing but the
# compiler and `pkg-config --cflags --libs`, against the .pc files of an
# installed prefix only, then runs the program.
#
#   cmake -DPKG_CONFIG=... -DPC_DIR=<prefix>/lib/pkgconfig -DPACKAGES="a b"
#         -DCOMPILER=... -DFLAGS="..." -DSOURCES="..." -DOUTPUT=...
#         [-DINSTALLED_SOURCES="f.f90"] [-DLIBS="-lm"] [-DRUN_ARGS="..."]
#         -P build_with_pkg_config.cmake
#
# INSTALLED_SOURCES are files of the installed include folder (the Fortran
# module source) compiled ahead of SOURCES.

# PKG_CONFIG_LIBDIR replaces the default search path, so no system copy of
# the packages can stand in for the installed one.
if(NOT PKG_CONFIG)
  message(FATAL_ERROR "pkg-config was not found (Debian package pkgconf)")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${PC_DIR}")
separate_arguments(PACKAGES UNIX_COMMAND "${PACKAGES}")
unset(ENV{PKG_CONFIG_PATH})

function(pkg_config out)
  execute_process(COMMAND "${PKG_CONFIG}" ${ARGN} ${PACKAGES}
    OUTPUT_VARIABLE text OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PKG_CONFIG} ${ARGN} ${PACKAGES} failed")
  endif()
  separate_arguments(list UNIX_COMMAND "${text}")
  set(${out} ${list} PARENT_SCOPE)
endfunction()

pkg_config(cflags --cflags)
pkg_config(libs --libs)
# The libraries are not on the loader's path: record where pkg-config says
# they are.
set(rpath)
foreach(package ${PACKAGES})
  execute_process(COMMAND "${PKG_CONFIG}" --variable=libdir ${package}
    OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE)
  list(APPEND rpath "-Wl,-rpath,${libdir}")
endforeach()

list(GET PACKAGES 0 first)
execute_process(COMMAND "${PKG_CONFIG}" --variable=includedir ${first}
  OUTPUT_VARIABLE includedir OUTPUT_STRIP_TRAILING_WHITESPACE)
set(sources)
foreach(name ${INSTALLED_SOURCES})
  list(APPEND sources "${includedir}/${name}")
endforeach()
list(APPEND sources ${SOURCES})

get_filename_component(out_dir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
separate_arguments(flags UNIX_COMMAND "${FLAGS}")
separate_arguments(extra_libs UNIX_COMMAND "${LIBS}")
set(command "${COMPILER}" ${flags} ${cflags} ${sources} -o "${OUTPUT}" ${libs} ${extra_libs} ${rpath})
list(JOIN command " " shown)
message(STATUS "${shown}")
# In the output folder, where gfortran leaves its .mod file.
execute_process(COMMAND ${command} WORKING_DIRECTORY "${out_dir}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compiling against the pkg-config flags failed")
endif()

execute_process(COMMAND "${OUTPUT}" ${RUN_ARGS} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OUTPUT} failed: ${status}")
endif()
