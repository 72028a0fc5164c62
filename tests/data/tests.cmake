belmor_add_test(test_dataset ${CMAKE_CURRENT_LIST_DIR}/test_dataset.cpp LIBS belmor_data)
belmor_add_test(test_datamodule ${CMAKE_CURRENT_LIST_DIR}/test_datamodule.cpp LIBS belmor_data)
belmor_add_test(test_transactions ${CMAKE_CURRENT_LIST_DIR}/test_transactions.cpp LIBS belmor_data)
belmor_add_test(test_fileformats ${CMAKE_CURRENT_LIST_DIR}/test_fileformats.cpp LIBS belmor_data)
belmor_add_test(test_scriptedprompter ${CMAKE_CURRENT_LIST_DIR}/test_scriptedprompter.cpp LIBS belmor_data)

# The test folder creates its data modules as start-up does, with the auth room's password hash.
target_link_libraries(belmor_testsupport PUBLIC belmor_auth)
