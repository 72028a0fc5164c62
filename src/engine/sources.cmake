list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/randomsource.h ${CMAKE_CURRENT_LIST_DIR}/randomsource.cpp
    ${CMAKE_CURRENT_LIST_DIR}/projectstore.h ${CMAKE_CURRENT_LIST_DIR}/projectstore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numbergrid.h ${CMAKE_CURRENT_LIST_DIR}/numbergrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drawrecord.h ${CMAKE_CURRENT_LIST_DIR}/drawrecord.cpp
    ${CMAKE_CURRENT_LIST_DIR}/eligiblepool.h ${CMAKE_CURRENT_LIST_DIR}/eligiblepool.cpp
)
list(APPEND GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/Uitemadd.h ${CMAKE_CURRENT_LIST_DIR}/Uitemadd.cpp ${CMAKE_CURRENT_LIST_DIR}/Uitemadd.ui
    ${CMAKE_CURRENT_LIST_DIR}/Uitemmana.h ${CMAKE_CURRENT_LIST_DIR}/Uitemmana.cpp ${CMAKE_CURRENT_LIST_DIR}/Uitemmana.ui
)
list(APPEND GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/runstate.h
    ${CMAKE_CURRENT_LIST_DIR}/drawcycle.h ${CMAKE_CURRENT_LIST_DIR}/drawcycle.cpp ${CMAKE_CURRENT_LIST_DIR}/prizerun.cpp
    ${CMAKE_CURRENT_LIST_DIR}/projectactions.h ${CMAKE_CURRENT_LIST_DIR}/projectactions.cpp
)
