# qoma_stamp_version(<target> <major> <minor> <patch> <build> [DEBUG | RELEASE])
# Stamps a version block (platform/version/QomaVersionBlock.h) into a shared
# library, where VersionInfo reads it back from the file. The block carries the
# four numbers as file and product version; it is flagged as a debug build when
# the library is compiled without NDEBUG, unless DEBUG or RELEASE says so.
set(QOMA_VERSION_BLOCK_DIR ${CMAKE_CURRENT_LIST_DIR}/../platform/version)

function(qoma_stamp_version target major minor patch build)
  cmake_parse_arguments(V "DEBUG;RELEASE" "" "" ${ARGN})
  if(V_DEBUG AND V_RELEASE)
    message(FATAL_ERROR "qoma_stamp_version(${target}): DEBUG and RELEASE exclude each other")
  endif()
  foreach(part IN ITEMS ${major} ${minor} ${patch} ${build})
    if(NOT part MATCHES "^[0-9]+$" OR part GREATER 65535)
      message(FATAL_ERROR "qoma_stamp_version(${target}): '${part}' is no number from 0 to 65535")
    endif()
  endforeach()
  math(EXPR QOMA_VERSION_MS "(${major} << 16) | ${minor}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR QOMA_VERSION_LS "(${patch} << 16) | ${build}" OUTPUT_FORMAT HEXADECIMAL)
  set(QOMA_VERSION_TARGET ${target})
  string(MAKE_C_IDENTIFIER ${target} QOMA_VERSION_ID)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/qoma_version/${QOMA_VERSION_ID}_version_block.c)
  configure_file(${QOMA_VERSION_BLOCK_DIR}/VersionBlock.c.in ${generated} @ONLY)
  target_sources(${target} PRIVATE ${generated})
  set(definitions "")
  if(V_DEBUG)
    set(definitions QOMA_VERSION_FORCE_DEBUG)
  elseif(V_RELEASE)
    set(definitions QOMA_VERSION_FORCE_RELEASE)
  endif()
  set_source_files_properties(${generated} TARGET_DIRECTORY ${target} PROPERTIES
    COMPILE_DEFINITIONS "${definitions}"
    INCLUDE_DIRECTORIES ${QOMA_VERSION_BLOCK_DIR})
endfunction()
