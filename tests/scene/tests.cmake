belmor_add_test(test_scenefile ${CMAKE_CURRENT_LIST_DIR}/test_scenefile.cpp LIBS belmor_scenefiles)
target_compile_definitions(test_scenefile PRIVATE
    SCENE_REGRESSIONS_DIR="${CMAKE_CURRENT_LIST_DIR}/regressions")
# Replays the kept inputs of the property stream fuzz target (fuzz/) against its checks.
belmor_add_test(test_hostilestreams ${CMAKE_CURRENT_LIST_DIR}/test_hostilestreams.cpp LIBS belmor_scenefiles)
target_include_directories(test_hostilestreams PRIVATE ${CMAKE_SOURCE_DIR}/fuzz)
target_compile_definitions(test_hostilestreams PRIVATE HOSTILE_STREAMS_DIR="${CMAKE_CURRENT_LIST_DIR}/hostile-streams")
