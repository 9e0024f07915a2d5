# zv_add_test(<name> SOURCES ... [LIBS ...] [DEPENDS ...] [LABELS ...])
# Builds one GoogleTest program and registers it with CTest. In the Windows build CTest
# runs it under Wine through the cross-compiling emulator.
function(zv_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;DEPENDS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  if(ARG_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
endfunction()

# The end-to-end bench of the window programs (tools/e2e): its servers' folder and site,
# and what a test of the update wizard needs built besides the program itself.
set(ZV_E2E_SERVERS_DIR ${CMAKE_BINARY_DIR}/e2e-servers)
set(ZV_E2E_SITE_DIR ${CMAKE_BINARY_DIR}/e2e-site)
set(ZV_E2E_BENCH_TARGETS zv_fakewizards zv_paramlauncher zv_browser_launcher zv_uidriver zv_e2e_site)

# zv_e2e_server_test(<test>): the test needs the bench's servers, which the fixture
# e2e_servers starts before it and stops after it; the test finds them through
# ZV_E2E_SERVERS.
function(zv_e2e_server_test name)
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED e2e_servers)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "ZV_E2E_SERVERS=${ZV_E2E_SERVERS_DIR}")
endfunction()
