# Language files of the program folder, generated from the UTF-8 sources in assets/i18n:
#   cjmsg_big5.ini / cjmsg_gb.ini   catalogue, Big5 / GBK, scrambled with the catalogue key
#   dl_big5.ini / dl_gb.ini         couplet texts, Big5 / GBK
#   cjpk_big5.ini / cjpk_gb.ini     localisation packs harvested from the windows, Big5 / GBK
# The Simplified texts come from the Traditional ones through OpenCC (t2s).
# A pack is regenerated whenever belmor_gui changes, so it always lists every registered window.

# The default of cntcj.ini [Setup] DBPassword; a site that changes it rebuilds with
# -DBELMOR_CATALOGUE_KEY=<key>.
set(BELMOR_CATALOGUE_KEY "plume4417" CACHE STRING "Key the message catalogues are scrambled with")
find_program(OPENCC_EXECUTABLE opencc REQUIRED)

set(_i18n_src ${CMAKE_CURRENT_LIST_DIR}/i18n)
set(_i18n_work ${CMAKE_CURRENT_BINARY_DIR}/i18n)
file(MAKE_DIRECTORY ${_i18n_work})

function(belmor_t2s input output)
    add_custom_command(OUTPUT ${output}
        COMMAND ${OPENCC_EXECUTABLE} -c t2s.json -i ${input} -o ${output}
        DEPENDS ${input}
        COMMENT "Simplified Chinese: ${output}")
endfunction()

function(belmor_recode input output codepage)
    add_custom_command(OUTPUT ${output}
        COMMAND belmor-i18n recode ${input} ${output} ${codepage}
        DEPENDS ${input} belmor-i18n)
endfunction()

function(belmor_catalogue input output codepage)
    add_custom_command(OUTPUT ${output}
        COMMAND belmor-i18n catalogue ${input} ${output} ${codepage} ${BELMOR_CATALOGUE_KEY}
        DEPENDS ${input} belmor-i18n)
endfunction()

# Catalogues.
belmor_t2s(${_i18n_src}/catalogue_big5.txt ${_i18n_work}/catalogue_gb.txt)
belmor_catalogue(${_i18n_src}/catalogue_big5.txt ${BELMOR_PROGRAM_DIR}/cjmsg_big5.ini 950)
belmor_catalogue(${_i18n_work}/catalogue_gb.txt ${BELMOR_PROGRAM_DIR}/cjmsg_gb.ini 936)

# Couplets.
belmor_t2s(${_i18n_src}/dl_big5.txt ${_i18n_work}/dl_gb.txt)
belmor_recode(${_i18n_src}/dl_big5.txt ${BELMOR_PROGRAM_DIR}/dl_big5.ini 950)
belmor_recode(${_i18n_work}/dl_gb.txt ${BELMOR_PROGRAM_DIR}/dl_gb.ini 936)

# Localisation packs.
add_custom_command(OUTPUT ${BELMOR_PROGRAM_DIR}/cjpk_big5.ini ${_i18n_work}/cjpk_big5.utf8.ini
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:belmor-harvest> ${BELMOR_PROGRAM_DIR}/cjpk_big5.ini ${_i18n_work}/cjpk_big5.utf8.ini
    DEPENDS belmor-harvest
    COMMENT "Harvesting the window texts")
belmor_t2s(${_i18n_work}/cjpk_big5.utf8.ini ${_i18n_work}/cjpk_gb.utf8.ini)
belmor_recode(${_i18n_work}/cjpk_gb.utf8.ini ${BELMOR_PROGRAM_DIR}/cjpk_gb.ini 936)

list(APPEND BELMOR_ASSET_OUTPUTS
    ${BELMOR_PROGRAM_DIR}/cjmsg_big5.ini ${BELMOR_PROGRAM_DIR}/cjmsg_gb.ini
    ${BELMOR_PROGRAM_DIR}/dl_big5.ini ${BELMOR_PROGRAM_DIR}/dl_gb.ini
    ${BELMOR_PROGRAM_DIR}/cjpk_big5.ini ${BELMOR_PROGRAM_DIR}/cjpk_gb.ini)
