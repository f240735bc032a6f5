# Checks of the sources as a whole, each with a test that shows it catching a fault in a
# small tree made for it under scripts/fixtures/.
set(CHECK_SCRIPTS ${PROJECT_SOURCE_DIR}/scripts)
set(CHECK_FIXTURES ${PROJECT_SOURCE_DIR}/scripts/fixtures)

# The link table that scripts/check-layers.sh holds the includes to: a line per library,
# its target, its sources' folder, the include prefix of its headers (the folder under its
# include folder), then its link line as the build links it. Written at every configure,
# so the check follows the link lines of the CMake files.
set(LAYERED_LIBRARIES zelq_platform zelq/platform zelq_runtime zelq/runtime zelq_model zelq/model zelq_sym zelq/sym
                      zelq_solve zelq/solve zelq_ask zelq/ask zelq_figures zelq/figures
                      electronics_engineering electronics_engineering)
if(VELMOR_DESKTOP)
  list(APPEND LAYERED_LIBRARIES velmor_desktop velmor)
endif()
set(LINK_TABLE "# library, sources' folder, include prefix, linked targets (cmake/Checks.cmake)\n")
while(LAYERED_LIBRARIES)
  list(POP_FRONT LAYERED_LIBRARIES library prefix)
  get_target_property(include_folders ${library} INCLUDE_DIRECTORIES)
  list(GET include_folders 0 include_folder)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${include_folder}/${prefix})
  if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
    message(FATAL_ERROR "${library}: no folder ${folder} for the include prefix ${prefix}")
  endif()
  get_target_property(linked ${library} LINK_LIBRARIES)
  list(JOIN linked " " linked)
  string(APPEND LINK_TABLE "${library} ${folder} ${prefix} ${linked}\n")
endwhile()
file(WRITE ${CMAKE_BINARY_DIR}/link-table "${LINK_TABLE}")

# No include points up a floor or to a library that the includer does not link
# (scripts/check-layers.sh).
add_test(NAME layering COMMAND bash ${CHECK_SCRIPTS}/check-layers.sh ${CMAKE_BINARY_DIR}/link-table
                               ${PROJECT_SOURCE_DIR})
# The fixture's link table gives the link lines of the build; the same tree checked against
# changed link lines shows the check following them: the runtime no longer links the
# platform, the figures link sym and the desktop links the runtime.
add_test(NAME layering_catches_upward_includes
         COMMAND bash ${CHECK_SCRIPTS}/check-layers.sh ${CHECK_FIXTURES}/link-tables/as-built
                 ${CHECK_FIXTURES}/upward-includes)
add_test(NAME layering_follows_the_link_table
         COMMAND bash ${CHECK_SCRIPTS}/check-layers.sh ${CHECK_FIXTURES}/link-tables/changed
                 ${CHECK_FIXTURES}/upward-includes)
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
string(CONCAT CHANGED_LINKS_FOUND
  "runtime/value.hpp:2: includes \"zelq/platform/json.hpp\".*"
  "upward includes: 12, folders without a floor: 2")
set_tests_properties(layering_follows_the_link_table PROPERTIES PASS_REGULAR_EXPRESSION "${CHANGED_LINKS_FOUND}"
                     FAIL_REGULAR_EXPRESSION "planner.hpp:3|widgets.hpp:5")

# Each test file's code stands in its own namespace, so that a batch's files keep their
# helpers apart, and no two tests of an executable share a suite and a name
# (scripts/check-test-files.sh): a folder per test executable.
set(TEST_FOLDERS ${PROJECT_SOURCE_DIR}/zelq-engine/tests ${PROJECT_SOURCE_DIR}/electronics-engineering/tests)
if(VELMOR_DESKTOP)
  list(APPEND TEST_FOLDERS ${PROJECT_SOURCE_DIR}/desktop/tests)
endif()
add_test(NAME test_files COMMAND bash ${CHECK_SCRIPTS}/check-test-files.sh ${TEST_FOLDERS})
# A file with the anonymous namespace alone, one with a declaration after its namespace,
# one with the namespace at global scope, and a test name twice; the file that keeps the
# convention, with a library's namespace around its own, passes.
add_test(NAME test_files_catch_shared_names
         COMMAND bash ${CHECK_SCRIPTS}/check-test-files.sh ${CHECK_FIXTURES}/test-files)
string(CONCAT SHARED_NAMES_FOUND
  "bare_test.cpp: no namespace VELMOR_TEST_FILE inside the anonymous namespace.*"
  "leaking_test.cpp:16: outside the file's namespace: using Texts.*"
  "loose_test.cpp:5: not the one namespace VELMOR_TEST_FILE.*"
  "test Kept.ReadsACase in more than one place: [^\n]*kept_test.cpp:19 [^\n]*twin_test.cpp:8\n"
  "test files: 5, faults: 4")
set_tests_properties(test_files_catch_shared_names PROPERTIES PASS_REGULAR_EXPRESSION "${SHARED_NAMES_FOUND}"
                     FAIL_REGULAR_EXPRESSION "kept_test.cpp: |kept_test.cpp:[0-9]+: ")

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
