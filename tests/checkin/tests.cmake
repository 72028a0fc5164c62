belmor_add_test(test_checkin ${CMAKE_CURRENT_LIST_DIR}/test_checkin.cpp ${PROJECT_SOURCE_DIR}/tests/engine/enginefixture.h
    LIBS belmor_checkin belmor_engine)
target_compile_definitions(test_checkin PRIVATE VERIFY_AUDIT_SCRIPT="${PROJECT_SOURCE_DIR}/tools/verify_audit.py")
set_property(TARGET test_checkin APPEND PROPERTY COMPILE_OPTIONS -UQT_NO_CAST_FROM_ASCII)
