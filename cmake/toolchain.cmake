# Compiler, linker and cache settings that every target shares.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

# Thin archives only name their objects, so an edit does not copy a whole tier.
set(CMAKE_CXX_ARCHIVE_CREATE "<CMAKE_AR> qcST <TARGET> <OBJECTS>")
set(CMAKE_CXX_ARCHIVE_APPEND "<CMAKE_AR> qST <TARGET> <OBJECTS>")

add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers -ffp-contract=off -pipe)
# GCC 12 reports these falsely from inside the standard library once it optimises.
add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow
                    -Wno-stringop-overread)
add_compile_definitions(GLM_FORCE_CTOR_INIT)
# A cross compiler does not find mold by name, so it takes the "ld" of mold's own folder in the system linker's place.
if(CMAKE_CROSSCOMPILING)
  add_link_options(-B/usr/libexec/mold -Wl,--as-needed)
else()
  add_link_options(-fuse-ld=mold -Wl,--as-needed)
endif()
# Every test program carries the tiers that it links; compressed, their debugging data takes a third of the disk.
add_link_options($<$<CONFIG:Debug>:-Wl,--compress-debug-sections=zlib>)
include_directories(${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)

set(QUORVEL_SANITIZE "" CACHE STRING "Sanitizers to build with, as for -fsanitize")
if(QUORVEL_SANITIZE)
  add_compile_options(-fsanitize=${QUORVEL_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QUORVEL_SANITIZE})
endif()

# Shared tiers keep one copy of the code for all the test programs: a sanitized build of forty programs that each
# carry every tier would fill a disk.
set(QUORVEL_LIBRARY_TYPE STATIC CACHE STRING "STATIC or SHARED: how the tiers are linked")
if(QUORVEL_LIBRARY_TYPE STREQUAL "SHARED")
  add_compile_options(-fPIC)
endif()

# Paths are hashed relative to the checkout, so several work trees share one cache.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER
      env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_INODECACHE=1
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
endif()

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_program(FLATC flatc REQUIRED)
