list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/scenepart.h ${CMAKE_CURRENT_LIST_DIR}/scenepart.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenedocument.h ${CMAKE_CURRENT_LIST_DIR}/scenedocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/propertystream.h ${CMAKE_CURRENT_LIST_DIR}/propertystream.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenefile.h ${CMAKE_CURRENT_LIST_DIR}/scenefile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scenereader.cpp ${CMAKE_CURRENT_LIST_DIR}/scenewriter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/defaultscene.h ${CMAKE_CURRENT_LIST_DIR}/defaultscene.cpp
)
