# korventa_module(NAME [DEPENDS target...] [QT component...])
# One static library per subsystem folder: every .cpp/.h of the calling folder (not its
# subfolders) and explicit dependencies. The folder's parent is the include root, so every
# include names its folder ("session/data_module.h") and states the dependency.
function(korventa_module NAME)
  cmake_parse_arguments(ARG "" "" "DEPENDS;QT;EXCLUDE" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  foreach(_ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM _sources ${CMAKE_CURRENT_SOURCE_DIR}/${_ex})
  endforeach()
  add_library(${NAME} STATIC ${_sources})
  get_filename_component(_root ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  target_include_directories(${NAME} PUBLIC ${_root})
  foreach(_qt IN LISTS ARG_QT)
    target_link_libraries(${NAME} PUBLIC Qt6::${_qt})
  endforeach()
  target_link_libraries(${NAME} PUBLIC ${ARG_DEPENDS})
  target_precompile_headers(${NAME} REUSE_FROM korventa_pch)
endfunction()

# korventa_test(NAME SOURCES... [DEPENDS target...])
# One QtTest program per unit of behaviour, run by CTest on the offscreen platform.
function(korventa_test NAME)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${NAME} ${ARG_SOURCES})
  target_link_libraries(${NAME} PRIVATE Qt6::Test korventa_testsupport ${ARG_DEPENDS})
  add_test(NAME ${NAME} COMMAND ${NAME})
  set_tests_properties(${NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVENTA_TEST_BIN=$<TARGET_FILE_DIR:korventa>"
    TIMEOUT 300)
endfunction()
