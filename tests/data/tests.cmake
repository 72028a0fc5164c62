belmor_add_test(test_dataset ${CMAKE_CURRENT_LIST_DIR}/test_dataset.cpp LIBS belmor_data)
belmor_add_test(test_datamodule ${CMAKE_CURRENT_LIST_DIR}/test_datamodule.cpp LIBS belmor_data)
belmor_add_test(test_transactions ${CMAKE_CURRENT_LIST_DIR}/test_transactions.cpp LIBS belmor_data)
belmor_add_test(test_fileformats ${CMAKE_CURRENT_LIST_DIR}/test_fileformats.cpp LIBS belmor_data)
belmor_add_test(test_scriptedprompter ${CMAKE_CURRENT_LIST_DIR}/test_scriptedprompter.cpp LIBS belmor_data)
belmor_add_test(test_databasefaults ${CMAKE_CURRENT_LIST_DIR}/test_databasefaults.cpp LIBS belmor_data)
belmor_add_test(test_databaselink ${CMAKE_CURRENT_LIST_DIR}/test_databaselink.cpp LIBS belmor_data)
belmor_add_test(test_databasecopy ${CMAKE_CURRENT_LIST_DIR}/test_databasecopy.cpp LIBS belmor_data)
belmor_add_test(test_hostiletext ${CMAKE_CURRENT_LIST_DIR}/test_hostiletext.cpp LIBS belmor_data)
# Replays the kept inputs of the INI and data link fuzz targets (fuzz/) against their checks.
belmor_add_test(test_hostilefiles ${CMAKE_CURRENT_LIST_DIR}/test_hostilefiles.cpp LIBS belmor_data)
target_include_directories(test_hostilefiles PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
target_compile_definitions(test_hostilefiles PRIVATE
    HOSTILE_INI_DIR="${CMAKE_CURRENT_LIST_DIR}/hostile-ini" HOSTILE_UDL_DIR="${CMAKE_CURRENT_LIST_DIR}/hostile-udl")
