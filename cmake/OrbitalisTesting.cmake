# orbitalis_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [SERIAL] [PREFIX <text>]
#                    [PROPERTIES <test properties...>])
# One GoogleTest executable; ctest learns its tests by listing them, each name after PREFIX (for a
# second executable of the same tests, built another way). SERIAL marks tests that use the shared
# X server or real input and must not run beside each other; PROPERTIES are further ctest
# properties of each of its tests. The test sees the headers of its own folder, of tests/support
# and of what it links.
include(GoogleTest)

function(orbitalis_add_test)
  cmake_parse_arguments(T "SERIAL" "NAME;PREFIX" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  orbitalis_current_folder(folder)
  orbitalis_expose(${T_NAME} PRIVATE ${folder} tests/support)
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main Threads::Threads)
  # Labelled by executable, so a run can pick the tests of some targets (ctest -L).
  set(props LABELS ${T_NAME})
  list(APPEND props ${T_PROPERTIES})
  if(T_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${T_NAME}
      TEST_PREFIX "${T_PREFIX}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_TIMEOUT 120
      PROPERTIES TIMEOUT 300 ${props})
endfunction()
