# Build-time programs. They stay out of the program folder.
set(BELMOR_TOOLS_DIR ${CMAKE_BINARY_DIR}/tools)

# Scrambles the catalogue source into cjmsg_<lang>.ini and writes UTF-8 texts in a code page.
add_executable(belmor-i18n ${CMAKE_CURRENT_LIST_DIR}/i18n/i18ntool.cpp)
target_link_libraries(belmor-i18n PRIVATE belmor_core)
set_target_properties(belmor-i18n PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BELMOR_TOOLS_DIR})

# Creates every registered window offscreen and harvests its texts into a language pack.
# Every object of the windows: their registrations are referred to by nothing else.
add_executable(belmor-harvest ${CMAKE_CURRENT_LIST_DIR}/i18n/harvest.cpp)
target_link_libraries(belmor-harvest PRIVATE belmor_app)
foreach(lib ${BELMOR_WINDOW_LIBRARIES})
    target_sources(belmor-harvest PRIVATE $<TARGET_OBJECTS:${lib}>)
endforeach()
set_target_properties(belmor-harvest PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BELMOR_TOOLS_DIR})

# Synthesises the shipped sounds (16-bit PCM WAV); plain C++, no Qt.
add_executable(belmor-soundgen ${CMAKE_CURRENT_LIST_DIR}/soundgen/main.cpp)
set_target_properties(belmor-soundgen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BELMOR_TOOLS_DIR})

# Draws the shipped board backgrounds (1920 x 1080 JPEG).
add_executable(belmor-bggen ${CMAKE_CURRENT_LIST_DIR}/bggen/main.cpp)
target_link_libraries(belmor-bggen PRIVATE Qt6::Gui)
set_target_properties(belmor-bggen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${BELMOR_TOOLS_DIR})

# The kill harness's driver and its invariant checks (scripts/soak.sh).
include(${CMAKE_CURRENT_LIST_DIR}/soak/soak.cmake)
