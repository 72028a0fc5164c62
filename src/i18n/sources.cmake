list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/messagecatalogue.h ${CMAKE_CURRENT_LIST_DIR}/messagecatalogue.cpp
)
