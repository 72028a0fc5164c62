belmor_add_test(test_drawcycle ${CMAKE_CURRENT_LIST_DIR}/test_drawcycle.cpp ${CMAKE_CURRENT_LIST_DIR}/enginefixture.h LIBS belmor_engine)
belmor_add_test(test_projects ${CMAKE_CURRENT_LIST_DIR}/test_projects.cpp LIBS belmor_app)
belmor_add_test(test_extradraws ${CMAKE_CURRENT_LIST_DIR}/test_extradraws.cpp ${CMAKE_CURRENT_LIST_DIR}/enginefixture.h LIBS belmor_engine)
