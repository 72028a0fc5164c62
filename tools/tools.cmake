# Build-time programs. They stay out of the program folder.
set(BELMOR_TOOLS_DIR ${CMAKE_BINARY_DIR}/tools)

# Scrambles the catalogue source into cjmsg_<lang>.ini and writes UTF-8 texts in a code page.
add_executable(belmor-i18n ${CMAKE_CURRENT_LIST_DIR}/i18n/i18ntool.cpp)
target_link_libraries(belmor-i18n PRIVATE belmor_core)
set_target_properties(belmor-i18n PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BELMOR_TOOLS_DIR})

# Creates every registered window offscreen and harvests its texts into a language pack.
# Whole archive: the windows' registrations are referred to by nothing else.
add_executable(belmor-harvest ${CMAKE_CURRENT_LIST_DIR}/i18n/harvest.cpp)
target_link_libraries(belmor-harvest PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${BELMOR_WINDOW_LIBRARIES}>")
string(REPLACE ";" "," _window_libs "${BELMOR_WINDOW_LIBRARIES}")
set_property(TARGET belmor-harvest PROPERTY LINK_LIBRARY_OVERRIDE "WHOLE_ARCHIVE,${_window_libs}")
set_target_properties(belmor-harvest PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BELMOR_TOOLS_DIR})
