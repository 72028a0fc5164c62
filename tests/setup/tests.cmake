belmor_add_test(test_setupdialog ${CMAKE_CURRENT_LIST_DIR}/test_setupdialog.cpp LIBS belmor_setup_ui)
