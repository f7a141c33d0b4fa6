# Settings of the Windows build (cross-built with cmake/mingw-w64.cmake).
enable_language(RC)

# Statically linked: the executables need only the DLLs every Windows has.
add_link_options(-static)
# MinGW keeps a library's DLL import library (libz.dll.a) beside its static
# one, and find_library would take the import library for a pkg-config -lz
# too: only static libraries are looked for.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_USE_STATIC_LIBS ON)

# The UTF-8 and long-path manifest goes into every program, the test programs
# too, so they run with the same file names as the tools.
function(celbind_windows_manifest)
  foreach(target ${ARGN})
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools/windows/manifest.rc)
  endforeach()
endfunction()

# The programs people type commands to expand wildcards in their arguments
# (tools/windows/wildcards.cc); the test programs take theirs as given.
function(celbind_windows_wildcards)
  foreach(target ${ARGN})
    target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools/windows/wildcards.cc)
  endforeach()
endfunction()

# The unit tests set up their files with a few POSIX calls and headers that
# Windows lacks: tests/windows/posix_shims.h and tests/windows/include/.
function(celbind_windows_test_shims)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE
      -include ${PROJECT_SOURCE_DIR}/tests/windows/posix_shims.h)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/windows/include)
    target_link_libraries(${target} PRIVATE ws2_32)
  endforeach()
endfunction()
