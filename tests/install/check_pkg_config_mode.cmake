# `pkg-config --variable=exact_sincos` of both installed packages must be
# EXPECTED (1: the libraries' own correctly rounded sine-cosine, 0: the
# platform's).
set(ENV{PKG_CONFIG_LIBDIR} "${PC_DIR}")
unset(ENV{PKG_CONFIG_PATH})
foreach(package cplxspec realspec)
  execute_process(COMMAND "${PKG_CONFIG}" --variable=exact_sincos ${package}
    OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT value STREQUAL "${EXPECTED}")
    message(FATAL_ERROR "${package}: exact_sincos is '${value}' (status ${status}), expected ${EXPECTED}")
  endif()
  message(STATUS "${package}: exact_sincos=${value}")
endforeach()
