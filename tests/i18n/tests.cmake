belmor_add_test(test_unscramble ${CMAKE_CURRENT_LIST_DIR}/test_unscramble.cpp)
belmor_add_test(test_catalogue ${CMAKE_CURRENT_LIST_DIR}/test_catalogue.cpp)
belmor_add_test(test_formtexts ${CMAKE_CURRENT_LIST_DIR}/test_formtexts.cpp)
belmor_add_test(test_language ${CMAKE_CURRENT_LIST_DIR}/test_language.cpp)
belmor_add_test(test_shippedtexts ${CMAKE_CURRENT_LIST_DIR}/test_shippedtexts.cpp)

# Links the windows as a whole archive to see every registration.
add_executable(test_packcoverage ${CMAKE_CURRENT_LIST_DIR}/test_packcoverage.cpp)
target_link_libraries(test_packcoverage PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,belmor_gui>" Qt6::Test)
target_compile_definitions(test_packcoverage PRIVATE BELMOR_ASSETS_DIR="${BELMOR_PROGRAM_DIR}")
set_target_properties(test_packcoverage PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(test_packcoverage belmor_assets)
add_test(NAME test_packcoverage COMMAND test_packcoverage)
set_tests_properties(test_packcoverage PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8" TIMEOUT 300)
