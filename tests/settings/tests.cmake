belmor_add_test(test_displaysettings ${CMAKE_CURRENT_LIST_DIR}/test_displaysettings.cpp LIBS belmor_settings)
belmor_add_test(test_privacymask ${CMAKE_CURRENT_LIST_DIR}/test_privacymask.cpp LIBS belmor_settings)
belmor_add_test(test_texteffect ${CMAKE_CURRENT_LIST_DIR}/test_texteffect.cpp LIBS belmor_settings)
belmor_add_test(test_settingranges ${CMAKE_CURRENT_LIST_DIR}/test_settingranges.cpp LIBS belmor_settings)
