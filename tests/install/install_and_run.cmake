# Installs the build into a fresh prefix and plays the installed game from an unrelated working
# folder: it must find its own assets and fonts, and refuse a damaged assets copy with exit 2.
# Run as: cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -P install_and_run.cmake

set(prefix ${WORK_DIR}/prefix)
set(elsewhere ${WORK_DIR}/elsewhere)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${elsewhere})

# check("<if() condition>" message...): stops the test with the message when the condition fails.
function(check condition)
    cmake_language(EVAL CODE "if(NOT (${condition}))\nset(failed TRUE)\nendif()")
    if(failed)
        message(FATAL_ERROR ${ARGN})
    endif()
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
check("rc EQUAL 0" "cmake --install failed: ${err}")
foreach(f bin/ninerun share/nineruns/assets/settings.json share/nineruns/fonts/DejaVuSans.ttf
          share/applications/org.nineruns.NineRuns.desktop share/metainfo/org.nineruns.NineRuns.metainfo.xml
          share/icons/hicolor/scalable/apps/org.nineruns.NineRuns.svg)
    check("EXISTS ${prefix}/${f}" "the installed tree lacks ${f}")
endforeach()

# The store listing must read back where the tool is present (no network: links are not fetched).
find_program(appstreamcli appstreamcli)
if(appstreamcli)
    execute_process(COMMAND ${appstreamcli} validate --no-net
                            ${prefix}/share/metainfo/org.nineruns.NineRuns.metainfo.xml
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    check("rc EQUAL 0" "the metainfo does not validate: ${out}${err}")
endif()

set(game ${prefix}/bin/ninerun)
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)

# A level with its texts, from a folder that holds nothing of the game.
execute_process(COMMAND ${game} --headless --scene Meadow --frames 30 --report r.json
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
check("rc EQUAL 0" "the installed game failed (${rc}): ${out}${err}")
string(FIND "${out}${err}" "assets: ${prefix}/share/nineruns/assets" at)
check("at GREATER -1" "the installed game did not play from its installed assets: ${out}${err}")
string(FIND "${out}${err}" "fonts: ${prefix}/share/nineruns/fonts" at)
check("at GREATER -1" "the installed game did not take its own fonts: ${out}${err}")
string(FIND "${out}${err}" "cannot open" fontTrouble)
check("fontTrouble EQUAL -1" "the installed game could not open its fonts: ${out}${err}")
check("EXISTS ${elsewhere}/r.json" "no report in the working folder")

# A damaged copy named with --assets is refused, never replaced by another folder.
file(COPY ${prefix}/share/nineruns/assets DESTINATION ${elsewhere})
file(REMOVE_RECURSE ${elsewhere}/assets/scenes)
execute_process(COMMAND ${game} --headless --assets assets --frames 1
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
check("rc EQUAL 2" "a damaged assets folder gave exit ${rc}, not 2: ${out}${err}")
string(FIND "${err}" "missing scenes/" at)
check("at GREATER -1" "the message does not name what is missing: ${err}")

execute_process(COMMAND ${game} --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
check("rc EQUAL 0" "--version failed")
check("out MATCHES \"ninerun ${VERSION}\"" "--version printed '${out}'")
execute_process(COMMAND ${game} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
foreach(option --assets --version --headless --scene --bot --replay)
    string(FIND "${out}" "${option}" at)
    check("at GREATER -1" "--help does not list ${option}")
endforeach()
file(REMOVE_RECURSE ${WORK_DIR})
