# Third-party libraries for the current build.
#   Native: Debian's packages (Crypto++, zlib, minizip) found through pkg-config.
#   Windows: zlib from Debian's mingw package; Crypto++ and minizip built by
#   scripts/setup.sh from Debian's source packages into ZVKIT_DEPS (outside the clone).

if(DEFINED ENV{ZVKIT_DEPS})
  set(ZVKIT_DEPS "$ENV{ZVKIT_DEPS}" CACHE PATH "Cache of third-party builds")
else()
  set(ZVKIT_DEPS "/var/cache/zvkit" CACHE PATH "Cache of third-party builds")
endif()

if(ZV_WINDOWS)
  set(_cryptopp "${ZVKIT_DEPS}/cryptopp-mingw-posix")
  if(NOT EXISTS "${_cryptopp}/lib/libcrypto++.a")
    message(FATAL_ERROR "Crypto++ for mingw is missing in ${_cryptopp}: run scripts/setup.sh")
  endif()
  add_library(zv_cryptopp STATIC IMPORTED GLOBAL)
  set_target_properties(zv_cryptopp PROPERTIES
    IMPORTED_LOCATION "${_cryptopp}/lib/libcrypto++.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_cryptopp}/include")
  target_compile_options(zv_cryptopp INTERFACE -Wno-deprecated-declarations)

  find_package(ZLIB REQUIRED)

  set(_minizip "${ZVKIT_DEPS}/minizip-src")
  if(NOT EXISTS "${_minizip}/unzip.c")
    message(FATAL_ERROR "minizip sources are missing in ${_minizip}: run scripts/setup.sh")
  endif()
  add_library(zv_minizip STATIC
    "${_minizip}/unzip.c" "${_minizip}/ioapi.c" "${_minizip}/iowin32.c")
  target_include_directories(zv_minizip SYSTEM PUBLIC "${_minizip}")
  # Compressed data is read in pieces of this size; each read is a system call, which under
  # Wine costs more than on Windows (the default is 16 KiB).
  target_compile_definitions(zv_minizip PRIVATE NOCRYPT UNZ_BUFSIZE=262144)
  target_compile_options(zv_minizip PRIVATE -w)
  target_link_libraries(zv_minizip PUBLIC ZLIB::ZLIB)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ZV_CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)
  pkg_check_modules(ZV_MINIZIP REQUIRED IMPORTED_TARGET minizip)
  find_package(ZLIB REQUIRED)
  add_library(zv_cryptopp INTERFACE)
  target_link_libraries(zv_cryptopp INTERFACE PkgConfig::ZV_CRYPTOPP)
  if(ZV_FUZZ AND EXISTS "${ZVKIT_DEPS}/minizip-src/unzip.c")
    # The fuzz build compiles Debian's minizip sources (kept for the Windows build) with its
    # instrumentation, so the zip fuzzer sees into the reader and its faults are caught there.
    set(_minizip "${ZVKIT_DEPS}/minizip-src")
    add_library(zv_minizip STATIC "${_minizip}/unzip.c" "${_minizip}/ioapi.c")
    target_include_directories(zv_minizip SYSTEM PUBLIC "${_minizip}")
    target_compile_definitions(zv_minizip PRIVATE NOCRYPT)
    target_compile_options(zv_minizip PRIVATE -w)
    target_link_libraries(zv_minizip PUBLIC ZLIB::ZLIB)
  else()
    add_library(zv_minizip INTERFACE)
    target_link_libraries(zv_minizip INTERFACE PkgConfig::ZV_MINIZIP ZLIB::ZLIB)
  endif()
endif()

# GoogleTest from Debian's source package, built with the current compiler.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)

# Python for build-time tools (pictures drawn with Pillow, test fixtures): Debian's own
# interpreter, which has Debian's modules (python3-pil), rather than whatever python3 comes
# first on PATH. -DPython3_EXECUTABLE=... chooses another.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
