list(APPEND BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_lists.cpp)
list(APPEND BENCH_SOURCES ${CMAKE_CURRENT_LIST_DIR}/benchsupport.h ${CMAKE_CURRENT_LIST_DIR}/bench_draw.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_stop.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_photos.cpp)
