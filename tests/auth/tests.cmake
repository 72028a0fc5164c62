belmor_add_test(test_login ${CMAKE_CURRENT_LIST_DIR}/test_login.cpp LIBS belmor_auth_ui)
belmor_add_test(test_accountfailures ${CMAKE_CURRENT_LIST_DIR}/test_accountfailures.cpp LIBS belmor_auth_ui)
belmor_add_test(test_lockdialog ${CMAKE_CURRENT_LIST_DIR}/test_lockdialog.cpp LIBS belmor_auth_ui)
