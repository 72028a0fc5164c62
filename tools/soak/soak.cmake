# belmor-soak: the real engine and data module, headless, driven by a script that a harness
# (scripts/soak.sh) kills at random moments. It goes to the program folder with the program.
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET GLOBAL sqlite3)

# What must hold of a project's stored draws after any crash; the driver's --check and a test.
add_library(belmor_soakcheck STATIC ${CMAKE_CURRENT_LIST_DIR}/invariants.h ${CMAKE_CURRENT_LIST_DIR}/invariants.cpp)
target_include_directories(belmor_soakcheck PUBLIC ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(belmor_soakcheck PUBLIC belmor_engine)

add_executable(belmor-soak ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(belmor-soak PRIVATE belmor_soakcheck belmor_gui PkgConfig::SQLITE3)

# A short run of the harness, so that it keeps working: a few dozen kills.
add_test(NAME soak_kills COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/soak.sh 30)
set_tests_properties(soak_kills PROPERTIES
    ENVIRONMENT "BELMOR_SOAK_BIN=$<TARGET_FILE:belmor-soak>;SOAK_MAX_DELAY_MS=800;QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8"
    TIMEOUT 300)
