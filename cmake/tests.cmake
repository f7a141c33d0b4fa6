# How tests are registered with CTest, natively and in a cross build.
#
# Cross-built programs run under the emulator (Wine), where every start costs
# time: each GoogleTest program runs once with all its tests. Tests that mean
# nothing on the target system are listed, each with its reason, in
# tests/windows/skipped.txt:
#
#   unit:Suite.Test        reason      a GoogleTest test, left out by filter
#   cli:area/name.sh       reason      an end-to-end case, shown as skipped

set(CELBIND_SKIP_LIST ${PROJECT_SOURCE_DIR}/tests/windows/skipped.txt)
set(CELBIND_SKIPPED_UNIT "")
set(CELBIND_SKIPPED_CLI "")
if(CMAKE_CROSSCOMPILING AND EXISTS ${CELBIND_SKIP_LIST})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CELBIND_SKIP_LIST})
  file(STRINGS ${CELBIND_SKIP_LIST} skip_lines REGEX "^(unit|cli):")
  foreach(line ${skip_lines})
    string(REGEX MATCH "^(unit|cli):([^ \t]+)[ \t]+(.*)$" matched "${line}")
    if(NOT matched)
      message(FATAL_ERROR "skipped.txt: no reason given in: ${line}")
    endif()
    if(CMAKE_MATCH_1 STREQUAL "unit")
      list(APPEND CELBIND_SKIPPED_UNIT ${CMAKE_MATCH_2})
    else()
      list(APPEND CELBIND_SKIPPED_CLI ${CMAKE_MATCH_2})
      set(CELBIND_SKIP_REASON_${CMAKE_MATCH_2} "${CMAKE_MATCH_3}")
    endif()
  endforeach()
endif()

function(celbind_add_unit_tests target)
  if(CMAKE_CROSSCOMPILING)
    set(filter "")
    if(CELBIND_SKIPPED_UNIT)
      list(JOIN CELBIND_SKIPPED_UNIT ":" skipped)
      set(filter "--gtest_filter=-${skipped}")
    endif()
    add_test(NAME ${target} COMMAND ${target} ${filter})
  else()
    gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# celbind_add_cli_case(NAME CASE_FILE BIN_DIR): one end-to-end case run by
# tests/cli/run_case.sh with the tools of BIN_DIR, or its skip note where the
# skip list names it (by NAME less its leading "cli/cases/").
function(celbind_add_cli_case name case_file bin_dir)
  string(REGEX REPLACE "^cli/cases/" "" listed ${name})
  if(listed IN_LIST CELBIND_SKIPPED_CLI)
    add_test(NAME ${name}
             COMMAND ${CMAKE_COMMAND} -E echo "skipped here: ${CELBIND_SKIP_REASON_${listed}}")
    set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped here: ")
  else()
    add_test(NAME ${name}
             COMMAND bash ${PROJECT_SOURCE_DIR}/tests/cli/run_case.sh ${bin_dir} ${case_file})
    # Reasons of failed file calls come in Windows' words there.
    if(CMAKE_CROSSCOMPILING)
      set_tests_properties(${name} PROPERTIES
                           ENVIRONMENT CELBIND_SYSTEM_WORDS=${PROJECT_SOURCE_DIR}/tests/windows/system_words.sed)
    endif()
  endif()
endfunction()
