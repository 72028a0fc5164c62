belmor_add_test(test_drawcycle ${CMAKE_CURRENT_LIST_DIR}/test_drawcycle.cpp ${CMAKE_CURRENT_LIST_DIR}/drawfixture.h LIBS belmor_app)
belmor_add_test(test_projects ${CMAKE_CURRENT_LIST_DIR}/test_projects.cpp ${CMAKE_CURRENT_LIST_DIR}/drawfixture.h LIBS belmor_app)
