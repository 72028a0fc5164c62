belmor_add_test(test_noticelayout ${CMAKE_CURRENT_LIST_DIR}/test_noticelayout.cpp LIBS belmor_notice_logic)
belmor_add_test(test_notice ${CMAKE_CURRENT_LIST_DIR}/test_notice.cpp ${CMAKE_CURRENT_LIST_DIR}/../app/mainfixture.h LIBS belmor_app)
