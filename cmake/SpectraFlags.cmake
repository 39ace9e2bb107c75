# Compile flags in one place, applied per target.
#
# The results of these libraries are defined to the last bit, so every target
# that computes or checks transform values (libraries, tests, oracle, benchmarks)
# must forbid contraction of a*b+c into a fused multiply-add: GNU C++ modes
# default to -ffp-contract=fast, which would silently change the bits.

# Instrumented builds (presets asan and tsan): the sanitizers named here, e.g.
# "address,undefined" or "thread", apply to every target, the libraries
# included, so that their own accesses and arithmetic are checked. Any report
# ends the process, so a test cannot pass over one.
set(SPECTRA_SANITIZE "" CACHE STRING
    "Sanitizers for every target (-fsanitize= list); empty for none")
if(SPECTRA_SANITIZE)
  add_compile_options(-fsanitize=${SPECTRA_SANITIZE} -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${SPECTRA_SANITIZE})
endif()

# Fuzzing builds (preset fuzz, Clang): every target gets coverage
# instrumentation; the fuzz targets themselves link libFuzzer.
option(SPECTRA_FUZZ "Build the libFuzzer targets (needs Clang)" OFF)
if(SPECTRA_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "SPECTRA_FUZZ needs Clang (libFuzzer)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# GCC fuses a*b+c by default on aarch64, POWER and IBM Z (and on x86-64 once
# FMA is enabled); a compiler that cannot be told not to cannot build these
# libraries.
include(CheckCXXCompilerFlag)
check_cxx_compiler_flag(-ffp-contract=off SPECTRA_HAS_FP_CONTRACT_OFF)
if(NOT SPECTRA_HAS_FP_CONTRACT_OFF)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not accept -ffp-contract=off: "
                      "it could fuse multiplications and additions, which changes the results")
endif()

# The engine's vector paths and their run-time dispatch exist for x86-64; every
# other processor gets the paths written for it (see engine/CMakeLists.txt).
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  set(SPECTRA_ARCH x86_64)
elseif(CMAKE_SYSTEM_PROCESSOR MATCHES "^(aarch64|arm64)$")
  set(SPECTRA_ARCH aarch64)
else()
  set(SPECTRA_ARCH portable)
endif()

function(spectra_strict_fp target)
  target_compile_options(${target} PRIVATE
    -ffp-contract=off
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra>
    $<$<COMPILE_LANGUAGE:C>:-Wall -Wextra>)
endfunction()

# Code that ends up inside a shipped library: no C++ runtime (no exceptions,
# RTTI or guarded statics, so nothing of libstdc++ or libgcc_s is needed),
# hidden symbols, and stack probing so that large frames cannot jump a guard page.
function(spectra_library_code target)
  spectra_strict_fp(${target})
  target_compile_options(${target} PRIVATE
    -fvisibility=hidden
    -fstack-clash-protection
    $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti -fno-threadsafe-statics -fvisibility-inlines-hidden>)
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()

# A shipped shared library: exactly one export (version script with an
# anonymous node, so no version symbol and no @@ decoration), linked as C so
# that the g++ driver does not add libstdc++, and only libc and libm needed.
function(spectra_shared_library target export_map)
  spectra_library_code(${target})
  set_target_properties(${target} PROPERTIES
    LINKER_LANGUAGE C
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    LINK_DEPENDS ${export_map})
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${export_map}
    -Wl,--as-needed
    -Wl,-z,relro,-z,now)
  # Clang leaves the sanitizer runtime to the executable, so an instrumented
  # library has undefined references by design.
  if(NOT SPECTRA_SANITIZE AND NOT SPECTRA_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  target_link_libraries(${target} PRIVATE m)
endfunction()
