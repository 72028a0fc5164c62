# The shipped sounds in Sound/, synthesised by belmor-soundgen: the rolling loop, the win
# fanfare, the background and notice music, and the start chime.
set(_sound_outputs)
foreach(name roll win music start)
    list(APPEND _sound_outputs ${BELMOR_PROGRAM_DIR}/Sound/${name}.wav)
endforeach()
add_custom_command(OUTPUT ${_sound_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BELMOR_PROGRAM_DIR}/Sound
    COMMAND belmor-soundgen ${BELMOR_PROGRAM_DIR}/Sound
    DEPENDS belmor-soundgen
    COMMENT "Synthesising the sounds")
list(APPEND BELMOR_ASSET_OUTPUTS ${_sound_outputs})
