# Each room of src/ is a library of its own. belmor_room() declares one: its files, the rooms it
# uses and the outside libraries it links. The rooms a library may include headers from are
# exactly the rooms it links, directly or through them; belmor_check_floors() turns an include
# of any other room's header into a build error, so dependencies keep running one way.

set(BELMOR_SRC_DIR ${PROJECT_SOURCE_DIR}/src)

function(belmor_room name)
    cmake_parse_arguments(R "" "" "SOURCES;ROOMS;LIBS" ${ARGN})
    set(files)
    set(compiled FALSE)
    foreach(f ${R_SOURCES})
        get_filename_component(abs ${f} ABSOLUTE)
        list(APPEND files ${abs})
        if(abs MATCHES "\\.cpp$")
            set(compiled TRUE)
        endif()
    endforeach()
    if(compiled)
        add_library(${name} STATIC ${files})
        target_include_directories(${name} PUBLIC ${BELMOR_SRC_DIR})
        target_link_libraries(${name} PUBLIC ${R_ROOMS} ${R_LIBS})
    else()
        add_library(${name} INTERFACE ${files})
        target_include_directories(${name} INTERFACE ${BELMOR_SRC_DIR})
        target_link_libraries(${name} INTERFACE ${R_ROOMS} ${R_LIBS})
    endif()
    set_property(GLOBAL APPEND PROPERTY BELMOR_ROOMS ${name})
    set_property(GLOBAL PROPERTY BELMOR_ROOM_FILES_${name} ${files})
    set_property(GLOBAL PROPERTY BELMOR_ROOM_USES_${name} ${R_ROOMS})
endfunction()

# The rooms `name` may use: the ones it links and, recursively, theirs.
function(_belmor_room_closure name out)
    set(result)
    set(todo ${name})
    while(todo)
        list(POP_FRONT todo current)
        get_property(uses GLOBAL PROPERTY BELMOR_ROOM_USES_${current})
        foreach(u ${uses})
            if(NOT u IN_LIST result)
                list(APPEND result ${u})
                list(APPEND todo ${u})
            endif()
        endforeach()
    endwhile()
    set(${out} ${result} PARENT_SCOPE)
endfunction()

# Writes the rooms' manifest and adds a build step that checks every room's includes against it.
# `dependents` are targets that must not build before the check has passed.
function(belmor_check_floors)
    get_property(rooms GLOBAL PROPERTY BELMOR_ROOMS)
    set(manifest ${CMAKE_BINARY_DIR}/rooms.manifest)
    set(content "")
    set(all_files)
    foreach(room ${rooms})
        _belmor_room_closure(${room} allowed)
        get_property(files GLOBAL PROPERTY BELMOR_ROOM_FILES_${room})
        list(APPEND all_files ${files})
        string(JOIN "," allowed_text ${allowed})
        string(JOIN "," files_text ${files})
        string(APPEND content "${room}|${allowed_text}|${files_text}\n")
    endforeach()
    file(WRITE ${manifest}.new "${content}")
    file(COPY_FILE ${manifest}.new ${manifest} ONLY_IF_DIFFERENT)
    set(stamp ${CMAKE_BINARY_DIR}/rooms.checked)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${CMAKE_COMMAND} -DMANIFEST=${manifest} -DSRC=${BELMOR_SRC_DIR} -DSTAMP=${stamp}
                -P ${PROJECT_SOURCE_DIR}/cmake/checkfloors.cmake
        DEPENDS ${manifest} ${all_files} ${PROJECT_SOURCE_DIR}/cmake/checkfloors.cmake
        COMMENT "Checking that every room includes only the rooms below it")
    add_custom_target(belmor_floors ALL DEPENDS ${stamp})
    foreach(room ${rooms})
        add_dependencies(${room} belmor_floors)
    endforeach()
endfunction()
