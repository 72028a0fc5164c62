belmor_add_test(test_mainwindow ${CMAKE_CURRENT_LIST_DIR}/test_mainwindow.cpp LIBS belmor_app)
