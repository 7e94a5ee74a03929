# The sample database SAMPLE.MUS, built from db/sample/sample.txt by the
# program's own database code.
add_executable(mksample ${CMAKE_SOURCE_DIR}/db/sample/mksample.cpp)
target_link_libraries(mksample PRIVATE ${SPW_LINK})
set_target_properties(mksample PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/SAMPLE.MUS
  COMMAND mksample ${CMAKE_SOURCE_DIR}/db/sample/sample.txt ${CMAKE_BINARY_DIR}/SAMPLE.MUS
  DEPENDS mksample ${CMAKE_SOURCE_DIR}/db/sample/sample.txt
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  COMMENT "Building the sample database SAMPLE.MUS"
  VERBATIM)
add_custom_target(sample_db ALL DEPENDS ${CMAKE_BINARY_DIR}/SAMPLE.MUS)
