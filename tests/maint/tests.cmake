belmor_add_test(test_backup ${CMAKE_CURRENT_LIST_DIR}/test_backup.cpp LIBS belmor_maint_ui)
