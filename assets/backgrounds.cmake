# The shipped board backgrounds in imgbg/, drawn by belmor-bggen.
set(_background_outputs)
foreach(name redgold fireworks winter stage)
    list(APPEND _background_outputs ${BELMOR_PROGRAM_DIR}/imgbg/${name}.jpg)
endforeach()
add_custom_command(OUTPUT ${_background_outputs}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BELMOR_PROGRAM_DIR}/imgbg
    COMMAND belmor-bggen ${BELMOR_PROGRAM_DIR}/imgbg
    DEPENDS belmor-bggen
    COMMENT "Drawing the backgrounds")
list(APPEND BELMOR_ASSET_OUTPUTS ${_background_outputs})
