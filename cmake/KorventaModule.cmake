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
  # The shared modules are found through Qt's library paths, since a test is not beside them.
  add_dependencies(${NAME} korventa_modules)
  add_test(NAME ${NAME} COMMAND ${NAME})
  set_tests_properties(${NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;KORVENTA_TEST_BIN=$<TARGET_FILE_DIR:korventa>;QT_PLUGIN_PATH=$<TARGET_FILE_DIR:korventa>"
    TIMEOUT 300)
endfunction()

# korventa_loadable_module(NAME [QT component...] [LIBS target...])
# A shared module loaded on first use (util/loadable_module.h): a Qt plugin made of the calling
# folder's sources, built beside the program (bin/), which never links it. It sees the program's
# headers but links none of its static libraries: what it shares with the program is the
# interface it implements, a header of the library that loads it.
function(korventa_loadable_module NAME)
  cmake_parse_arguments(ARG "" "" "QT;LIBS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${NAME} MODULE ${_sources})
  target_include_directories(${NAME} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/src/app)
  foreach(_qt IN LISTS ARG_QT)
    target_link_libraries(${NAME} PRIVATE Qt6::${_qt})
  endforeach()
  target_link_libraries(${NAME} PRIVATE ${ARG_LIBS})
  set_target_properties(${NAME} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  # Windows looks for "korventa_xlsx.dll", without the "lib" a MinGW build would give it.
  if(WIN32)
    set_target_properties(${NAME} PROPERTIES PREFIX "")
  endif()
  # A symbol of the program's libraries used by mistake shows when the module is linked, not
  # when a user first needs it.
  if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT KORVENTA_SANITIZE)
    target_link_options(${NAME} PRIVATE -Wl,--no-undefined)
  endif()
  add_dependencies(korventa_modules ${NAME})
endfunction()
