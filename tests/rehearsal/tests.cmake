# The rehearsal: the real program under a private Xvfb, driven with real X key events through an
# evening (tests/rehearsal/rehearsal.py). Run it alone with `ctest --test-dir build -L rehearsal`.
find_program(BELMOR_PYTHON3 NAMES python3 HINTS /usr/bin)
find_program(BELMOR_XVFB NAMES Xvfb)
find_program(BELMOR_XDOTOOL NAMES xdotool)
if(BELMOR_PYTHON3 AND BELMOR_XVFB AND BELMOR_XDOTOOL)
    add_test(NAME rehearsal
             COMMAND ${BELMOR_PYTHON3} ${CMAKE_CURRENT_LIST_DIR}/rehearsal.py
                     --program $<TARGET_FILE:belmor-lottery> --out ${CMAKE_BINARY_DIR}/rehearsal)
    # It owns an X server and the two cores while it runs: alone, so that its presses keep pace.
    set_tests_properties(rehearsal PROPERTIES LABELS rehearsal TIMEOUT 600 RUN_SERIAL TRUE
                         ENVIRONMENT "QT_QPA_PLATFORM=xcb;LANG=C.UTF-8")
else()
    message(WARNING "No python3, Xvfb or xdotool: the rehearsal is not registered (scripts/setup.sh installs them)")
endif()
