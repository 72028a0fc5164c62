belmor_add_test(test_mainwindow ${CMAKE_CURRENT_LIST_DIR}/test_mainwindow.cpp LIBS belmor_app)
belmor_add_test(test_drawscreen ${CMAKE_CURRENT_LIST_DIR}/test_drawscreen.cpp ${CMAKE_CURRENT_LIST_DIR}/mainfixture.h LIBS belmor_app)
belmor_add_test(test_boardactions ${CMAKE_CURRENT_LIST_DIR}/test_boardactions.cpp ${CMAKE_CURRENT_LIST_DIR}/mainfixture.h LIBS belmor_app)
