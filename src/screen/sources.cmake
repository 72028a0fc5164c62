list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/inibatch.h
    ${CMAKE_CURRENT_LIST_DIR}/wincolor.h ${CMAKE_CURRENT_LIST_DIR}/wincolor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fontspec.h ${CMAKE_CURRENT_LIST_DIR}/fontspec.cpp
    ${CMAKE_CURRENT_LIST_DIR}/texteffect.h ${CMAKE_CURRENT_LIST_DIR}/texteffect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/privacymask.h ${CMAKE_CURRENT_LIST_DIR}/privacymask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hiddenparts.h ${CMAKE_CURRENT_LIST_DIR}/hiddenparts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displaysettings.h ${CMAKE_CURRENT_LIST_DIR}/displaysettings.cpp
)
