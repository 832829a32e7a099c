# One static library per source folder, one GoogleTest executable per test folder.

# qm_library(<target> SOURCES <files...> LINKS <targets...>)
function(qm_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LINKS})
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# qm_test(<target> LABEL <folder> SOURCES <files...> LINKS <targets...>)
# Every test executable is one ctest entry carrying the label of the folder it tests.
function(qm_test target)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;LINKS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main Qt6::Test)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  add_test(NAME ${target} COMMAND ${target})
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/fblock/${target})
  set_tests_properties(${target} PROPERTIES
    LABELS ${ARG_LABEL}
    # An embedded Firebird engine keeps its lock files per process tree: each
    # suite gets its own folder so suites running side by side never share one.
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;FIREBIRD_LOCK=${CMAKE_BINARY_DIR}/fblock/${target}"
    TIMEOUT 600)
  # Suites that build test databases copy the run's templates, built once
  # by the fixture of tests/apoyo, instead of building their own.
  if("qm_apoyo" IN_LIST ARG_LINKS OR "qm_apoyo_logon" IN_LIST ARG_LINKS)
    set_property(TEST ${target} PROPERTY FIXTURES_REQUIRED plantillas_erp)
    set_property(TEST ${target} APPEND PROPERTY ENVIRONMENT "QUOLMERA_PLANTILLAS_ERP=${CMAKE_BINARY_DIR}/plantillas-erp")
  endif()
endfunction()
