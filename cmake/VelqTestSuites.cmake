# SPDX-License-Identifier: MIT
# Run by CTest (not by CMake's configure step): registers the Google Test suites of a test
# program as CTest tests, a few small suites to one test, each running the program once
# with --gtest_filter=<Suite>.*[:<Suite>.*...].
#
# The tests of an entry share one process, so starting the program (the sanitizers' start-up
# and leak check, the Qt application) is paid once per entry rather than once per test.
#
# Inputs, set by the including file: VELQ_TEST_PROGRAM, VELQ_SUITES_FILE, VELQ_TEST_LABEL,
# VELQ_TEST_ENVIRONMENT (a list), VELQ_TEST_WORKING_DIRECTORY, VELQ_SUITES_INCLUDE (the
# including file itself), VELQ_SUITE_COSTS (a list of <suite>=<seconds>) and VELQ_SUITES_ALONE
# (suites that need a process of their own).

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
  # The suites and their numbers of tests, in the program's order.
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    # Suites start in the first column and end with a full stop (parameterised ones carry a
    # comment after it); their tests are indented.
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      list(APPEND suites "${suite}")
      set(count_${suite} 0)
    elseif(suite AND line MATCHES "^  [^ ]" AND NOT line MATCHES "^  DISABLED_")
      math(EXPR count_${suite} "${count_${suite}} + 1")
    endif()
  endforeach()

  set(script "")
  set(batch "")
  set(batch_count 0)
  macro(_velq_flush_batch)
    if(batch)
      # The limit leaves room for a loaded two-core machine, where a test runs ten or more
      # times slower than on an idle developer's one; a hung test is still found within
      # half an hour, however long its batch.
      math(EXPR timeout "300 + 60 * ${batch_count}")
      # The suites known to run long start first (see VELQ_SUITE_COSTS in tests/CMakeLists.txt),
      # and get fifteen times their usual seconds at least.
      set(cost "")
      foreach(entry IN LISTS VELQ_SUITE_COSTS)
        if(entry MATCHES "^(.*)=([0-9]+)$")
          list(FIND batch "${CMAKE_MATCH_1}" at)
          if(at GREATER -1)
            set(cost " COST ${CMAKE_MATCH_2}")
            math(EXPR patient "15 * ${CMAKE_MATCH_2}")
            if(patient GREATER timeout)
              set(timeout ${patient})
            endif()
          endif()
        endif()
      endforeach()
      if(timeout GREATER 1800)
        set(timeout 1800)
      endif()
      # Named after its suites, so that -R <Suite> still picks the entry that runs it.
      string(REPLACE ";" "+" name "${batch}")
      string(REPLACE ";" ".*:" filter "${batch}")
      string(APPEND script
        "add_test([==[${name}]==] [==[${VELQ_TEST_PROGRAM}]==] [==[--gtest_filter=${filter}.*]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${VELQ_TEST_LABEL}]==] TIMEOUT ${timeout}${cost}"
        " WORKING_DIRECTORY [==[${VELQ_TEST_WORKING_DIRECTORY}]==] ENVIRONMENT [==[${VELQ_TEST_ENVIRONMENT}]==])\n")
    endif()
    set(batch "")
    set(batch_count 0)
  endmacro()
  # Suites go into the same entry, a few at a time, up to VELQ_BATCH_TESTS tests: each entry
  # starts the program once, and its start-up (the sanitizers', Qt's) and exit (the leak
  # check) cost about as much as a small suite's tests. Every test still runs, in a program
  # like the one a developer starts without a filter. The suites known to run long stay in
  # entries of their own, so that they start first and the run ends evenly; so do the ones
  # that need a fresh process.
  set(VELQ_BATCH_TESTS 30)
  set(VELQ_BATCH_SUITES 6)
  foreach(suite IN LISTS suites)
    set(count ${count_${suite}})
    if(count EQUAL 0)
      continue()
    endif()
    list(FIND VELQ_SUITES_ALONE "${suite}" alone)
    set(own_entry FALSE)
    if(alone GREATER -1)
      set(own_entry TRUE)
    endif()
    foreach(entry IN LISTS VELQ_SUITE_COSTS)
      if(entry MATCHES "^(.*)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
        set(own_entry TRUE)
      endif()
    endforeach()
    list(LENGTH batch batch_suites)
    math(EXPR with "${batch_count} + ${count}")
    if(own_entry OR with GREATER VELQ_BATCH_TESTS OR batch_suites EQUAL VELQ_BATCH_SUITES)
      _velq_flush_batch()
    endif()
    list(APPEND batch "${suite}")
    math(EXPR batch_count "${batch_count} + ${count}")
    if(own_entry)
      _velq_flush_batch()
    endif()
  endforeach()
  _velq_flush_batch()
  file(WRITE "${VELQ_SUITES_FILE}" "${script}")
endif()

include("${VELQ_SUITES_FILE}")
