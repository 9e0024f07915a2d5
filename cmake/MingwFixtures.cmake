# zv_mingw_fixture(<output file> KIND exe|dll SOURCES <file.c>... RC <file.rc>)
# In the native build, small Windows files that native tests read (version resources of
# executables) are built with the mingw-w64 toolchain when it is installed, at build time,
# instead of committing binaries. ZV_MINGW_FIXTURES tells whether the toolchain is there;
# without it the tests that need such files skip. The output's target is named after it
# (zv_fixture_<name without extension>).
find_program(ZV_MINGW_GCC i686-w64-mingw32-gcc)
find_program(ZV_MINGW_WINDRES i686-w64-mingw32-windres)
if(ZV_MINGW_GCC AND ZV_MINGW_WINDRES AND NOT ZV_WINDOWS)
  set(ZV_MINGW_FIXTURES ON)
else()
  set(ZV_MINGW_FIXTURES OFF)
endif()

function(zv_mingw_fixture output)
  cmake_parse_arguments(ARG "" "KIND;RC" "SOURCES" ${ARGN})
  if(NOT ZV_MINGW_FIXTURES)
    return()
  endif()
  get_filename_component(_name ${output} NAME_WE)
  get_filename_component(_dir ${output} DIRECTORY)
  set(_res ${CMAKE_CURRENT_BINARY_DIR}/${_name}.res.o)
  set(_kind_flag -mwindows)
  if(ARG_KIND STREQUAL "dll")
    set(_kind_flag -shared)
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND ${ZV_MINGW_WINDRES} ${ARG_RC} -O coff -o ${_res}
    COMMAND ${ZV_MINGW_GCC} ${_kind_flag} -s -o ${output} ${ARG_SOURCES} ${_res}
    DEPENDS ${ARG_RC} ${ARG_SOURCES}
    COMMENT "Building the Windows test file ${_name} with mingw-w64"
    VERBATIM)
  add_custom_target(zv_fixture_${_name} DEPENDS ${output})
endfunction()
