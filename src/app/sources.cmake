list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/prompter.h
)
list(APPEND GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/qtprompter.h ${CMAKE_CURRENT_LIST_DIR}/qtprompter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/startup.h ${CMAKE_CURRENT_LIST_DIR}/startup.cpp
)
