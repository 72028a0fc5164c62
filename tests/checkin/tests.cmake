belmor_add_test(test_checkin ${CMAKE_CURRENT_LIST_DIR}/test_checkin.cpp ${PROJECT_SOURCE_DIR}/tests/engine/enginefixture.h
    LIBS belmor_checkin belmor_engine)
target_compile_definitions(test_checkin PRIVATE VERIFY_AUDIT_SCRIPT="${PROJECT_SOURCE_DIR}/tools/verify_audit.py")
set_property(TARGET test_checkin APPEND PROPERTY COMPILE_OPTIONS -UQT_NO_CAST_FROM_ASCII)

# The page in a real browser: the npm packages come from the committed lock file, installed once
# into the build folder; Debian's Chromium runs headless.
add_executable(checkin_host ${PROJECT_SOURCE_DIR}/tests/browser/checkinhost.cpp)
target_link_libraries(checkin_host PRIVATE belmor_testsupport belmor_checkin belmor_engine)
set_target_properties(checkin_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
add_dependencies(checkin_host belmor_assets)
find_program(BELMOR_NODE node)
find_program(BELMOR_CHROMIUM chromium)
if(BELMOR_NODE AND BELMOR_CHROMIUM)
    add_test(NAME browser_npm COMMAND ${PROJECT_SOURCE_DIR}/tests/browser/install.sh ${CMAKE_BINARY_DIR}/browser)
    set_tests_properties(browser_npm PROPERTIES FIXTURES_SETUP browser_packages TIMEOUT 300)
    add_test(NAME browser_checkin COMMAND ${BELMOR_NODE} ${CMAKE_BINARY_DIR}/browser/checkin.test.mjs
        ${CMAKE_BINARY_DIR}/tests/checkin_host)
    set_tests_properties(browser_checkin PROPERTIES FIXTURES_REQUIRED browser_packages TIMEOUT 120
        ENVIRONMENT "CHROMIUM=${BELMOR_CHROMIUM};LANG=C.UTF-8")
else()
    message(WARNING "No node or chromium: the browser test of the check-in page does not run")
endif()
