list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/inibatch.h
    ${CMAKE_CURRENT_LIST_DIR}/wincolor.h ${CMAKE_CURRENT_LIST_DIR}/wincolor.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fontsetting.h ${CMAKE_CURRENT_LIST_DIR}/fontsetting.cpp
    ${CMAKE_CURRENT_LIST_DIR}/texteffect.h ${CMAKE_CURRENT_LIST_DIR}/texteffect.cpp
    ${CMAKE_CURRENT_LIST_DIR}/privacymask.h ${CMAKE_CURRENT_LIST_DIR}/privacymask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/hiddenparts.h ${CMAKE_CURRENT_LIST_DIR}/hiddenparts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/displaysettings.h ${CMAKE_CURRENT_LIST_DIR}/displaysettings.cpp
)
# The draw screen's widgets.
list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/soundplayer.h
)
list(APPEND GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/effectlabel.h ${CMAKE_CURRENT_LIST_DIR}/effectlabel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/fadetext.h ${CMAKE_CURRENT_LIST_DIR}/fadetext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numbercells.h ${CMAKE_CURRENT_LIST_DIR}/numbercells.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drawpanel.h ${CMAKE_CURRENT_LIST_DIR}/drawpanel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/qtsoundplayer.h ${CMAKE_CURRENT_LIST_DIR}/qtsoundplayer.cpp
)
