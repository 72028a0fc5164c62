belmor_add_test(test_displaysettings ${CMAKE_CURRENT_LIST_DIR}/test_displaysettings.cpp)
belmor_add_test(test_privacymask ${CMAKE_CURRENT_LIST_DIR}/test_privacymask.cpp)
belmor_add_test(test_texteffect ${CMAKE_CURRENT_LIST_DIR}/test_texteffect.cpp)
