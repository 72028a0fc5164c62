belmor_add_test(test_jxaddok ${CMAKE_CURRENT_LIST_DIR}/test_jxaddok.cpp)
