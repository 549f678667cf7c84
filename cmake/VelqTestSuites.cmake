# SPDX-License-Identifier: MIT
# Run by CTest (not by CMake's configure step): registers one test per Google Test suite of
# a test program, each running the program once with --gtest_filter=<Suite>.*.
#
# A suite's tests share one process, so starting the program (the sanitizers' start-up and
# leak check, the Qt application) is paid once per suite rather than once per test.
#
# Inputs, set by the including file: VELQ_TEST_PROGRAM, VELQ_SUITES_FILE, VELQ_TEST_LABEL,
# VELQ_TEST_ENVIRONMENT (a list), VELQ_TEST_WORKING_DIRECTORY, VELQ_SUITES_INCLUDE (the
# including file itself) and VELQ_SUITE_COSTS (a list of <suite>=<seconds>).

if(NOT EXISTS "${VELQ_TEST_PROGRAM}")
  # Not built yet: nothing to register, and CTest reports no tests for the area.
  return()
endif()

if(NOT EXISTS "${VELQ_SUITES_FILE}" OR "${VELQ_TEST_PROGRAM}" IS_NEWER_THAN "${VELQ_SUITES_FILE}"
   OR "${VELQ_SUITES_INCLUDE}" IS_NEWER_THAN "${VELQ_SUITES_FILE}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${VELQ_SUITES_FILE}")
  execute_process(COMMAND "${VELQ_TEST_PROGRAM}" --gtest_list_tests
    WORKING_DIRECTORY "${VELQ_TEST_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE listing ERROR_VARIABLE listing_errors RESULT_VARIABLE result TIMEOUT 60)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${VELQ_TEST_PROGRAM} failed (${result}):\n${listing}${listing_errors}")
  endif()

  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(script "")
  set(suite "")
  set(count 0)
  macro(_velq_flush_suite)
    if(suite AND count GREATER 0)
      # A hung test is found within a few minutes, however long its suite.
      math(EXPR timeout "120 + 30 * ${count}")
      if(timeout GREATER 900)
        set(timeout 900)
      endif()
      # The suites known to run long start first (see VELQ_SUITE_COSTS in tests/CMakeLists.txt).
      set(cost "")
      foreach(entry IN LISTS VELQ_SUITE_COSTS)
        if(entry MATCHES "^(.*)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
          set(cost " COST ${CMAKE_MATCH_2}")
        endif()
      endforeach()
      string(APPEND script
        "add_test([==[${suite}]==] [==[${VELQ_TEST_PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
        "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${VELQ_TEST_LABEL}]==] TIMEOUT ${timeout}${cost}"
        " WORKING_DIRECTORY [==[${VELQ_TEST_WORKING_DIRECTORY}]==] ENVIRONMENT [==[${VELQ_TEST_ENVIRONMENT}]==])\n")
    endif()
  endmacro()
  foreach(line IN LISTS lines)
    # Suites start in the first column and end with a full stop (parameterised ones carry a
    # comment after it); their tests are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(next_suite "${CMAKE_MATCH_1}")
      _velq_flush_suite()
      set(suite "${next_suite}")
      set(count 0)
    elseif(line MATCHES "^  [^ ]" AND NOT line MATCHES "^  DISABLED_")
      math(EXPR count "${count} + 1")
    endif()
  endforeach()
  _velq_flush_suite()
  file(WRITE "${VELQ_SUITES_FILE}" "${script}")
endif()

include("${VELQ_SUITES_FILE}")
