# Runs velmor_data on fixture fragments and the topic fragments TOPICS: model-data with
# the shared fixtures, or with MODE=catalogue the catalogue command with the catalogue
# root and the fixture model data. With EXPECTED: the tool must succeed and write
# exactly that text (and, with EXPECTED_FAMILY, exactly that family catalogue). With
# ERROR: the tool must fail and its message must match that regular expression.
if(MODE STREQUAL "catalogue")
  set(command ${TOOL} catalogue ${OUT} --family ${OUT}.family --root ${FIXTURES}/catalogue_root.json
              --model-data ${FIXTURES}/catalogue_model.json ${TOPICS})
else()
  set(command ${TOOL} model-data ${OUT} --root ${FIXTURES}/root.json --kinds ${FIXTURES}/kinds.json
              --labels ${FIXTURES}/labels.json --terms ${FIXTURES}/terms.json ${TOPICS})
endif()
execute_process(
  COMMAND ${command}
  RESULT_VARIABLE result
  ERROR_VARIABLE message)
if(DEFINED ERROR)
  if(result EQUAL 0)
    message(FATAL_ERROR "the tool accepted the fragments")
  endif()
  if(NOT message MATCHES "${ERROR}")
    message(FATAL_ERROR "unexpected message: ${message}")
  endif()
else()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "the tool failed: ${message}")
  endif()
  function(expect_text file expected_file)
    file(READ ${file} written)
    file(READ ${expected_file} expected)
    string(STRIP "${expected}" expected)
    if(NOT written STREQUAL expected)
      message(FATAL_ERROR "${file} differs:\n${written}\nexpected:\n${expected}")
    endif()
  endfunction()
  expect_text(${OUT} ${EXPECTED})
  if(DEFINED EXPECTED_FAMILY)
    expect_text(${OUT}.family ${EXPECTED_FAMILY})
  endif()
endif()
