# SPDX-License-Identifier: MIT
# cmake -DGZIP=... -DINPUT=... -DOUTPUT=... -P Gzip.cmake: OUTPUT is INPUT compressed with
# gzip's best setting, without the name and time stamp gzip would otherwise store.
execute_process(COMMAND ${GZIP} -9 -n -c ${INPUT} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip could not compress ${INPUT}")
endif()
