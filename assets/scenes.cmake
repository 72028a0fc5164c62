# The shipped scenes (the seed default.sys, default.qxt and the other scenes per language), written by this program's own
# scene writer so they always match the format it reads.
add_executable(belmor-scenegen ${PROJECT_SOURCE_DIR}/tools/scenegen/main.cpp)
target_link_libraries(belmor-scenegen PRIVATE belmor_core)
set_target_properties(belmor-scenegen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

set(_scene_outputs)
foreach(lang big5 gb)
    foreach(file default.sys default.qxt hd_fireworks.qxt hd_winter.qxt hd_stage.qxt classic1024.qxt)
        list(APPEND _scene_outputs ${BELMOR_PROGRAM_DIR}/skip_${lang}/${file})
    endforeach()
endforeach()
add_custom_command(OUTPUT ${_scene_outputs}
    COMMAND belmor-scenegen ${BELMOR_PROGRAM_DIR}
    DEPENDS belmor-scenegen
    COMMENT "Writing the seed scenes")
list(APPEND BELMOR_ASSET_OUTPUTS ${_scene_outputs})
