# The dynamic symbols that LIBRARY defines must be exactly the library's interface.
set(expected
  duvessa_conf_init duvessa_init fn_x_bind fn_x_job_cancel fn_x_job_detail_status
  fn_x_job_status fn_x_money_status fn_x_money_status_ex fn_x_money_status_pro fn_x_submit
  fn_x_submit_2 fn_x_submit_template fn_x_unbind fn_x_user_add fn_x_user_add_2
  fn_x_user_change fn_x_user_change_raw fn_x_user_delete fn_x_user_info fn_x_voice_info)
find_program(NM nm REQUIRED)
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(actual "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[0-9a-fA-F]* *[A-Za-z] +" "" name "${line}")
  list(APPEND actual ${name})
endforeach()
list(SORT actual)
list(SORT expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "exports differ\n  expected: ${expected}\n  found:    ${actual}")
endif()
list(LENGTH actual count)
message(STATUS "${count} exports, as expected")
