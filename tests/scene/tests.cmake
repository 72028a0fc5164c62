belmor_add_test(test_scenefile ${CMAKE_CURRENT_LIST_DIR}/test_scenefile.cpp LIBS belmor_scenefiles)
target_compile_definitions(test_scenefile PRIVATE
    SCENE_REGRESSIONS_DIR="${CMAKE_CURRENT_LIST_DIR}/regressions")
