# Checks of the sources as a whole, each with a test that shows it catching a fault in a
# small tree made for it under scripts/fixtures/.
set(CHECK_SCRIPTS ${PROJECT_SOURCE_DIR}/scripts)
set(CHECK_FIXTURES ${PROJECT_SOURCE_DIR}/scripts/fixtures)

# No include points up a floor or to a library that the includer does not link
# (scripts/check-layers.sh).
add_test(NAME layering COMMAND bash ${CHECK_SCRIPTS}/check-layers.sh ${PROJECT_SOURCE_DIR})
add_test(NAME layering_catches_upward_includes
         COMMAND bash ${CHECK_SCRIPTS}/check-layers.sh ${CHECK_FIXTURES}/upward-includes)
# One include per library that its link line does not give it, one per folder floor; a
# floor that another library's link line brings along (the desktop's runtime) is not given.
string(CONCAT UPWARD_INCLUDES_FOUND
  "zelq/figures/shapes: a folder without a floor.*"
  "desktop/src/velmor/extras: a folder without a floor.*"
  "platform/json.hpp:3: includes \"zelq/runtime/value.hpp\".*"
  "runtime/value.hpp:3: includes \"zelq/sym/sym.hpp\".*"
  "model/pack.hpp:3: includes \"zelq/sym/expr.hpp\".*"
  "sym/expr.hpp:3: includes \"zelq/model/pack.hpp\".*"
  "solve/engine.hpp:3: includes \"zelq/sym/sym.hpp\".*"
  "ask/search/index.hpp:3: includes \"zelq/ask/read/reading.hpp\".*"
  "ask/read/reading.hpp:3: includes \"zelq/sym/sym.hpp\".*"
  "figures/planner.hpp:3: includes \"zelq/sym/sym.hpp\".*"
  "figures/draw/plot.hpp:3: includes \"zelq/figures/kinds/kinds.hpp\".*"
  "electronics_engineering/lib.cpp:2: includes \"velmor/app/app.hpp\".*"
  "electronics_engineering/lib.cpp:3: includes \"zelq/solve/engine.hpp\".*"
  "typeset/widgets.hpp:3: includes \"velmor/app/ui.hpp\".*"
  "typeset/widgets.hpp:5: includes \"zelq/runtime/value.hpp\".*"
  "upward includes: 13, folders without a floor: 2")
set_tests_properties(layering_catches_upward_includes PROPERTIES PASS_REGULAR_EXPRESSION "${UPWARD_INCLUDES_FOUND}")

# Every header compiles on its own (scripts/check-headers.sh). The headers that no source
# includes first, about twenty, are compiled for it, so it runs in the optimised build
# only: the sanitizers change no declaration.
if(VELMOR_SANITIZE)
  return()
endif()

# The options that a target's sources compile with, one to a line, for the compiler's
# @file: the build type's flags, the language standard, include folders, definitions and
# options, those of the linked targets included. The compiler's own include folders are
# left out, as the build leaves them out: named again they would change the order in
# which the standard headers find each other.
string(TOUPPER "${CMAKE_BUILD_TYPE}" BUILD_TYPE)
string(REGEX REPLACE "([][+.*?()^$])" "\\\\\\1" IMPLICIT_INCLUDES "${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}")
list(JOIN IMPLICIT_INCLUDES "|" IMPLICIT_INCLUDES)
function(velmor_compile_flags target file)
  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  set(includes "$<FILTER:$<REMOVE_DUPLICATES:${includes}>,EXCLUDE,^(${IMPLICIT_INCLUDES})$>")
  set(definitions "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
  set(options "$<REMOVE_DUPLICATES:$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>>")
  file(GENERATE OUTPUT ${file} CONTENT
    "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${BUILD_TYPE}}
${CMAKE_CXX${CMAKE_CXX_STANDARD}_EXTENSION_COMPILE_OPTION}
$<$<BOOL:${includes}>:-I$<JOIN:${includes},\n-I>>
$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},\n-D>>
$<JOIN:${options},\n>
")
endfunction()

# Each library's headers with its own flags: FLAGS_FILE INCLUDE_ROOT FOLDER.
set(HEADER_SETS)
foreach(module platform runtime model sym solve ask figures)
  velmor_compile_flags(zelq_${module} ${CMAKE_BINARY_DIR}/header-flags/zelq_${module})
  list(APPEND HEADER_SETS ${CMAKE_BINARY_DIR}/header-flags/zelq_${module} ${PROJECT_SOURCE_DIR}/zelq-engine/src
       zelq/${module})
endforeach()
velmor_compile_flags(electronics_engineering ${CMAKE_BINARY_DIR}/header-flags/electronics_engineering)
list(APPEND HEADER_SETS ${CMAKE_BINARY_DIR}/header-flags/electronics_engineering
     ${PROJECT_SOURCE_DIR}/electronics-engineering/src electronics_engineering)
if(VELMOR_DESKTOP)
  velmor_compile_flags(velmor_desktop ${CMAKE_BINARY_DIR}/header-flags/velmor_desktop)
  list(APPEND HEADER_SETS ${CMAKE_BINARY_DIR}/header-flags/velmor_desktop ${PROJECT_SOURCE_DIR}/desktop/src velmor)
endif()
add_test(NAME headers_alone COMMAND bash ${CHECK_SCRIPTS}/check-headers.sh ${CMAKE_CXX_COMPILER} ${HEADER_SETS})

file(WRITE ${CMAKE_BINARY_DIR}/header-flags/lone-headers
     "${CMAKE_CXX${CMAKE_CXX_STANDARD}_EXTENSION_COMPILE_OPTION}\n-I${CHECK_FIXTURES}/lone-headers\n")
add_test(NAME headers_alone_catches_incomplete_headers
         COMMAND bash ${CHECK_SCRIPTS}/check-headers.sh ${CMAKE_CXX_COMPILER}
                 ${CMAKE_BINARY_DIR}/header-flags/lone-headers ${CHECK_FIXTURES}/lone-headers lone)
string(CONCAT INCOMPLETE_HEADERS_FOUND
  "lone/incomplete.hpp: does not compile on its own.*"
  "lone/late.hpp: does not compile on its own.*"
  "headers compiled alone: 3, failed: 2")
set_tests_properties(headers_alone_catches_incomplete_headers PROPERTIES PASS_REGULAR_EXPRESSION
                     "${INCOMPLETE_HEADERS_FOUND}")
