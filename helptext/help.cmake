# The help text: the host tool compiles helptext/spoolws-help.txt into the
# help block, and every link of spoolws appends the block to the executable.
add_executable(spw_helpc ${CMAKE_SOURCE_DIR}/helptext/helpc.cpp)
target_include_directories(spw_helpc PRIVATE ${CMAKE_SOURCE_DIR})
set_target_properties(spw_helpc PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(SPW_HELP_SOURCE ${CMAKE_SOURCE_DIR}/helptext/spoolws-help.txt)
set(SPW_HELP_BLOCK ${CMAKE_BINARY_DIR}/spoolws-help.blk)
add_custom_command(OUTPUT ${SPW_HELP_BLOCK}
  COMMAND spw_helpc build ${SPW_HELP_SOURCE} ${SPW_HELP_BLOCK}
  DEPENDS spw_helpc ${SPW_HELP_SOURCE}
  COMMENT "Compiling the help text"
  VERBATIM)
add_custom_target(spw_helpblock DEPENDS ${SPW_HELP_BLOCK})
add_dependencies(spoolws spw_helpblock)
# A changed help text links the program again, which appends the new block.
set_property(TARGET spoolws APPEND PROPERTY LINK_DEPENDS ${SPW_HELP_BLOCK})
add_custom_command(TARGET spoolws POST_BUILD
  COMMAND spw_helpc append $<TARGET_FILE:spoolws> ${SPW_HELP_BLOCK}
  COMMENT "Appending the help text to spoolws"
  VERBATIM)
