list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/unscramble.h ${CMAKE_CURRENT_LIST_DIR}/unscramble.cpp
    ${CMAKE_CURRENT_LIST_DIR}/messagecatalogue.h ${CMAKE_CURRENT_LIST_DIR}/messagecatalogue.cpp
)
list(APPEND GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/windowregistry.h ${CMAKE_CURRENT_LIST_DIR}/windowregistry.cpp
    ${CMAKE_CURRENT_LIST_DIR}/formtexts.h ${CMAKE_CURRENT_LIST_DIR}/formtexts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Ulanguage.h ${CMAKE_CURRENT_LIST_DIR}/Ulanguage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Ulanguage.ui
)
