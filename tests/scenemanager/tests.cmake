belmor_add_test(test_scenelibrary ${CMAKE_CURRENT_LIST_DIR}/test_scenelibrary.cpp LIBS belmor_scenemanager_logic)
belmor_add_test(test_scenemanager ${CMAKE_CURRENT_LIST_DIR}/test_scenemanager.cpp ${CMAKE_CURRENT_SOURCE_DIR}/app/mainfixture.h LIBS belmor_app)
