# Registers a test program's tests with CTest one test suite at a time: each
# suite runs in one process of the program (--gtest_filter=Suite.*) and is one
# CTest test, named <label>/<Suite>. A process of a sanitizer build takes a
# fifth of a second to start and to check for leaks at its end, which is more
# than most unit tests take; one process per suite instead of one per test
# saves most of that. Like gtest_discover_tests, the program lists its tests
# after each link.
#
#   suite_tests(test_game LABEL game MS_PER_TEST 50 GROUP_MS 3000)
#
# MS_PER_TEST is about what a test of the program takes, in milliseconds: a
# suite's COST is its tests times that, so that on a fresh build tree, before
# CTest has timed them, the longer suites start first. TIMEOUT_PER_TEST
# bounds a suite at that many seconds a test, and at ten minutes at least.
# With GROUP_MS, neighbouring suites run in one process until their cost
# reaches it, as one CTest test named <label>/<Suite>,<Suite>,...: for
# programs of many short suites that leave the program's state as they
# found it.
#
# Run as a script (-P) after the link, it writes the CTest file.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.24)
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
                  WORKING_DIRECTORY "${WORKING_DIR}"
                  TIMEOUT 60
                  OUTPUT_VARIABLE listed
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listed}")
  endif()
  # Only the names matter: parameter values may hold characters that a
  # CMake list would take apart.
  string(REGEX REPLACE "[][;\\\\]" "_" listed "${listed}")
  string(REPLACE "\n" ";" lines "${listed}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
      if(NOT suite MATCHES "^DISABLED_" AND NOT suite IN_LIST suites)
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
      endif()
    elseif(line MATCHES "^  ([^ ]+)" AND suite AND NOT suite MATCHES "^DISABLED_")
      if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_")
        math(EXPR count_${suite} "${count_${suite}} + 1")
      endif()
    endif()
  endforeach()
  # Neighbouring short suites share a process until their cost reaches
  # GROUP_MS: a group is named for all its suites, so that -R finds each.
  set(groups "")
  set(group "")
  set(group_count 0)
  foreach(suite IN LISTS suites)
    if(count_${suite} EQUAL 0)
      continue()
    endif()
    list(APPEND group "${suite}")
    math(EXPR group_count "${group_count} + ${count_${suite}}")
    math(EXPR group_ms "${group_count} * ${MS_PER_TEST}")
    if(group_ms GREATER_EQUAL GROUP_MS)
      string(REPLACE ";" "," joined "${group}")
      list(APPEND groups "${joined}")
      set(count_group_${joined} ${group_count})
      set(group "")
      set(group_count 0)
    endif()
  endforeach()
  if(group)
    string(REPLACE ";" "," joined "${group}")
    list(APPEND groups "${joined}")
    set(count_group_${joined} ${group_count})
  endif()
  set(script "")
  foreach(joined IN LISTS groups)
    set(count ${count_group_${joined}})
    set(name "${LABEL}/${joined}")
    string(REPLACE "," ".*:" filter "${joined}.*")
    # A suite of one long test (a soak) takes a minute under the sanitizers
    # alone, and twice that beside a busy process: no suite is cut short
    # before ten minutes.
    math(EXPR timeout "${count} * ${TIMEOUT_PER_TEST}")
    if(timeout LESS 600)
      set(timeout 600)
    endif()
    # In seconds with three decimals: the milliseconds, a thousand added so
    # that there are four digits or more, the point set, the thousand taken off.
    math(EXPR cost_ms "${count} * ${MS_PER_TEST} + 1000")
    string(REGEX REPLACE "^([0-9]+)([0-9][0-9][0-9])$" "\\1.\\2" cost "${cost_ms}")
    math(EXPR cost_whole "${cost_ms} / 1000 - 1")
    string(REGEX REPLACE "^[0-9]+" "${cost_whole}" cost "${cost}")
    string(APPEND script
      "add_test([==[${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABEL}]==] TIMEOUT ${timeout}"
      " COST ${cost} WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      # A group whose every test skipped is shown as skipped (the support
      # library prints the line); one skip among tests that ran is not.
      " SKIP_REGULAR_EXPRESSION [==[\\[ ALL SKIPPED \\]]==])\n")
  endforeach()
  file(WRITE "${CTEST_FILE}" "${script}")
  return()
endif()

set(SUITE_TESTS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(suite_tests target)
  cmake_parse_arguments(arg "" "LABEL;MS_PER_TEST;TIMEOUT_PER_TEST;GROUP_MS" "" ${ARGN})
  if(NOT arg_TIMEOUT_PER_TEST)
    set(arg_TIMEOUT_PER_TEST 120)
  endif()
  if(NOT arg_MS_PER_TEST)
    set(arg_MS_PER_TEST 1000)
  endif()
  if(NOT arg_GROUP_MS)
    set(arg_GROUP_MS 0)
  endif()
  set(ctest_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS "${ctest_file}"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "CTEST_FILE=${ctest_file}"
            -D "LABEL=${arg_LABEL}"
            -D "TIMEOUT_PER_TEST=${arg_TIMEOUT_PER_TEST}"
            -D "MS_PER_TEST=${arg_MS_PER_TEST}"
            -D "GROUP_MS=${arg_GROUP_MS}"
            -P "${SUITE_TESTS_SCRIPT}"
    VERBATIM)
  file(WRITE "${include_file}"
    "if(EXISTS [==[${ctest_file}]==])\n"
    "  include([==[${ctest_file}]==])\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
