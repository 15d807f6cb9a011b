# SPDX-FileCopyrightText: 2026 the kesto authors
# SPDX-License-Identifier: Zlib
# What every target of ours compiles with, as a target to link rather than
# directory-wide settings, so that the project (or mixer/ alone) can be added
# to another CMake project without imposing them on it.
add_library(kesto_options INTERFACE)
target_compile_features(kesto_options INTERFACE cxx_std_20)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(kesto_options INTERFACE -Wall -Wextra)
endif()
set(KESTO_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined")
if(KESTO_SANITIZE)
  target_compile_options(kesto_options INTERFACE
    -fsanitize=${KESTO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  target_link_options(kesto_options INTERFACE -fsanitize=${KESTO_SANITIZE})
endif()

# The sources of a library target, as absolute paths.
function(kesto_sources_of target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  set(result "")
  foreach(source ${sources})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${dir}/${source})
    endif()
    list(APPEND result ${source})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# kesto_backend_test_sources(SUITE SOURCE...): a backend's folder adds
# sources (absolute, or relative to its folder) to the test program SUITE
# that tests/ defines, such as a typed suite's instantiation for its host;
# the suite's definition reads them with kesto_backend_test_sources_of.
function(kesto_backend_test_sources suite)
  set(sources "")
  foreach(source ${ARGN})
    if(NOT IS_ABSOLUTE ${source})
      set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
    list(APPEND sources ${source})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY KESTO_BACKEND_TEST_SOURCES_${suite} ${sources})
endfunction()

function(kesto_backend_test_sources_of suite out)
  get_property(sources GLOBAL PROPERTY KESTO_BACKEND_TEST_SOURCES_${suite})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
