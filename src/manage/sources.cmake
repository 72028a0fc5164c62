# The manage room is shared: each window's files are appended in their own block.

# Prize dialogs.
list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/prizechoices.h ${CMAKE_CURRENT_LIST_DIR}/prizechoices.cpp
)
list(APPEND GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/prizegrid.h ${CMAKE_CURRENT_LIST_DIR}/prizegrid.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Ujxaddok.h ${CMAKE_CURRENT_LIST_DIR}/Ujxaddok.cpp ${CMAKE_CURRENT_LIST_DIR}/Ujxaddok.ui
)

# Participant lists and the number builder.
list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/pastetext.h ${CMAKE_CURRENT_LIST_DIR}/pastetext.cpp
    ${CMAKE_CURRENT_LIST_DIR}/numbercheck.h ${CMAKE_CURRENT_LIST_DIR}/numbercheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pictureresize.h ${CMAKE_CURRENT_LIST_DIR}/pictureresize.cpp
    ${CMAKE_CURRENT_LIST_DIR}/buildnum.h ${CMAKE_CURRENT_LIST_DIR}/buildnum.cpp
)
list(APPEND GUI_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/persongridmodel.h ${CMAKE_CURRENT_LIST_DIR}/persongridmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/listgridview.h ${CMAKE_CURRENT_LIST_DIR}/listgridview.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picturelabel.h ${CMAKE_CURRENT_LIST_DIR}/picturelabel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Umdmana.h ${CMAKE_CURRENT_LIST_DIR}/Umdmana.cpp ${CMAKE_CURRENT_LIST_DIR}/Umdmana.ui
    ${CMAKE_CURRENT_LIST_DIR}/mdmanainternal.h ${CMAKE_CURRENT_LIST_DIR}/mdmanaexports.cpp
    ${CMAKE_CURRENT_LIST_DIR}/mdmanaphotos.cpp ${CMAKE_CURRENT_LIST_DIR}/mdmanabuilder.cpp
)
