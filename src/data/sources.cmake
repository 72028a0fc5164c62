list(APPEND CORE_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/codepage.h ${CMAKE_CURRENT_LIST_DIR}/codepage.cpp
    ${CMAKE_CURRENT_LIST_DIR}/inifile.h ${CMAKE_CURRENT_LIST_DIR}/inifile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/paths.h ${CMAKE_CURRENT_LIST_DIR}/paths.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dberror.h
    ${CMAKE_CURRENT_LIST_DIR}/datasetfilter.h ${CMAKE_CURRENT_LIST_DIR}/datasetfilter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dataset.h ${CMAKE_CURRENT_LIST_DIR}/dataset.cpp
    ${CMAKE_CURRENT_LIST_DIR}/datasetmodel.h ${CMAKE_CURRENT_LIST_DIR}/datasetmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/flagcolumnmodel.h ${CMAKE_CURRENT_LIST_DIR}/flagcolumnmodel.cpp
    ${CMAKE_CURRENT_LIST_DIR}/schema.h ${CMAKE_CURRENT_LIST_DIR}/schema.cpp
    ${CMAKE_CURRENT_LIST_DIR}/statements.h
    ${CMAKE_CURRENT_LIST_DIR}/datamodule.h ${CMAKE_CURRENT_LIST_DIR}/datamodule.cpp
)
