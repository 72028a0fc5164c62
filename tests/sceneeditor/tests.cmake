belmor_add_test(test_sceneedit ${CMAKE_CURRENT_LIST_DIR}/test_sceneedit.cpp LIBS belmor_sceneeditor_logic)
belmor_add_test(test_couplets ${CMAKE_CURRENT_LIST_DIR}/test_couplets.cpp LIBS belmor_sceneeditor_logic)
belmor_add_test(test_sceneeditorwindow ${CMAKE_CURRENT_LIST_DIR}/test_sceneeditorwindow.cpp LIBS belmor_sceneeditor)
belmor_add_test(test_coupletpanel ${CMAKE_CURRENT_LIST_DIR}/test_coupletpanel.cpp LIBS belmor_sceneeditor)
