# Helpers shared by every module.

# A private runtime folder for test runs, so Qt neither warns nor touches the user's.
set(PROJECT_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
# Settings, data and cache of test runs stay in the build tree too: a file dialog's remembered folder
# or a library made by a test never reaches the user's own.
set(PROJECT_TEST_HOME_DIRS
    "XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config"
    "XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data"
    "XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-home/cache")
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-home/config ${CMAKE_BINARY_DIR}/test-home/data
     ${CMAKE_BINARY_DIR}/test-home/cache)
file(MAKE_DIRECTORY ${PROJECT_TEST_RUNTIME_DIR})
# The throwaway PostgreSQL server of the tests (tests/pg_server.sh): its data and socket folder. The
# tests that need it are given its folder and the fixture that starts and stops it.
set(PROJECT_TEST_PG_DIR ${CMAKE_BINARY_DIR}/test-pg)
file(CHMOD ${PROJECT_TEST_RUNTIME_DIR} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# project_add_test(NAME name SOURCES ... LIBS ... [QT] [PG])
# One GoogleTest executable per layer. QT selects the main() that makes a QApplication on the
# offscreen platform; without it the plain gtest main() is used. PG: the tests run with the test
# PostgreSQL server (started before them, stopped after them).
function(project_add_test)
  cmake_parse_arguments(T "QT;PG" "NAME" "SOURCES;LIBS" ${ARGN})
  set(environment "XDG_RUNTIME_DIR=${PROJECT_TEST_RUNTIME_DIR}" "QT_QPA_PLATFORM=offscreen" ${PROJECT_TEST_HOME_DIRS})
  set(extra)
  if(T_PG)
    set(extra FIXTURES_REQUIRED pg_server)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/tests)
  # gtest_discover_tests splits a list-valued ENVIRONMENT into separate properties and keeps only its
  # first variable, so every test and its discovery run under env with the whole environment instead.
  set_target_properties(${T_NAME} PROPERTIES CROSSCOMPILING_EMULATOR "/usr/bin/env;${environment}")
  if(T_PG)
    # The server's socket folder reaches the tests as a definition; PGHOST, when set, wins.
    target_compile_definitions(${T_NAME} PRIVATE PROJECT_TEST_PG_DIR="${PROJECT_TEST_PG_DIR}")
  endif()
  if(T_QT)
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} testsupport_qt GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300 ${extra})
endfunction()

# project_add_fuzzer(NAME name SOURCES ... LIBS ...): built only with DISKORY_FUZZ.
function(project_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  if(NOT DISKORY_FUZZ)
    return()
  endif()
  add_executable(${F_NAME} ${F_SOURCES})
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
  target_link_options(${F_NAME} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${F_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/fuzz)
endfunction()
