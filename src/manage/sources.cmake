# The manage room is shared: each window's files are appended in their own block.

# Prize dialogs.
list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/prizechoices.h ${CMAKE_CURRENT_LIST_DIR}/prizechoices.cpp
)
list(APPEND GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/prizegrid.h ${CMAKE_CURRENT_LIST_DIR}/prizegrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Ujxaddok.h ${CMAKE_CURRENT_LIST_DIR}/Ujxaddok.cpp ${CMAKE_CURRENT_LIST_DIR}/Ujxaddok.ui
)

