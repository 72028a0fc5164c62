belmor_add_test(test_prizewizard ${CMAKE_CURRENT_LIST_DIR}/test_prizewizard.cpp ${CMAKE_CURRENT_LIST_DIR}/projectfixture.h LIBS belmor_manage_ui)
belmor_add_test(test_participantlists ${CMAKE_CURRENT_LIST_DIR}/test_participantlists.cpp ${CMAKE_CURRENT_LIST_DIR}/listfixture.h ${CMAKE_CURRENT_LIST_DIR}/projectfixture.h LIBS belmor_manage_ui)
belmor_add_test(test_numberbuilder ${CMAKE_CURRENT_LIST_DIR}/test_numberbuilder.cpp ${CMAKE_CURRENT_LIST_DIR}/listfixture.h ${CMAKE_CURRENT_LIST_DIR}/projectfixture.h LIBS belmor_manage_ui)
belmor_add_test(test_pictureresize ${CMAKE_CURRENT_LIST_DIR}/test_pictureresize.cpp LIBS belmor_manage_logic)
