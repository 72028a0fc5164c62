belmor_add_test(test_jxaddok ${CMAKE_CURRENT_LIST_DIR}/test_jxaddok.cpp)
belmor_add_test(test_mdmana ${CMAKE_CURRENT_LIST_DIR}/test_mdmana.cpp ${CMAKE_CURRENT_LIST_DIR}/listfixture.h)
belmor_add_test(test_numberbuilder ${CMAKE_CURRENT_LIST_DIR}/test_numberbuilder.cpp ${CMAKE_CURRENT_LIST_DIR}/listfixture.h)
belmor_add_test(test_pictureresize ${CMAKE_CURRENT_LIST_DIR}/test_pictureresize.cpp)
