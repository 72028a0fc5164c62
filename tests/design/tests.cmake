belmor_add_test(test_scenelibrary ${CMAKE_CURRENT_LIST_DIR}/test_scenelibrary.cpp LIBS belmor_design_logic)
