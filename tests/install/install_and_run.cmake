# Installs the build into a fresh prefix and plays the installed game from an unrelated working
# folder: it must find its own assets and the system's fonts, refuse a damaged assets copy with
# exit 2 and never fall back to the source tree. The store listing must validate against the
# installed tree, and the Debian package must pass lintian without errors or warnings.
# Run as: cmake -DBUILD_DIR=... -DWORK_DIR=... -DVERSION=... -DSOURCE_ASSETS=... -DCPACK=...
#         -P install_and_run.cmake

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
set(data share/games/nineruns)
foreach(f games/ninerun ${data}/assets/settings.json
          share/applications/org.nineruns.NineRuns.desktop share/metainfo/org.nineruns.NineRuns.metainfo.xml
          share/icons/hicolor/scalable/apps/org.nineruns.NineRuns.svg share/man/man6/ninerun.6.gz
          share/doc/nineruns/copyright share/doc/nineruns/changelog.gz)
    check("EXISTS ${prefix}/${f}" "the installed tree lacks ${f}")
endforeach()
# The fonts are the system's (the package depends on fonts-dejavu-core), never a copy.
file(GLOB_RECURSE copied_fonts ${prefix}/*.ttf)
check("NOT copied_fonts" "the installed tree carries its own fonts: ${copied_fonts}")

# The store listing and the desktop entry it launches read back together (no network: links
# are not fetched).
execute_process(COMMAND appstreamcli validate-tree --no-net ${prefix}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
check("rc EQUAL 0" "appstreamcli validate-tree fails (${rc}): ${out}${err}")

set(game ${prefix}/games/ninerun)
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)

# A level with its texts, from a folder that holds nothing of the game.
execute_process(COMMAND ${game} --headless --scene Meadow --frames 30 --report r.json
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
check("rc EQUAL 0" "the installed game failed (${rc}): ${out}${err}")
string(FIND "${out}${err}" "assets: ${prefix}/${data}/assets" at)
check("at GREATER -1" "the installed game did not play from its installed assets: ${out}${err}")
string(FIND "${out}${err}" "fonts: /usr/share/fonts/truetype/dejavu" at)
check("at GREATER -1" "the installed game did not take the system's fonts: ${out}${err}")
string(FIND "${out}${err}" "cannot open" fontTrouble)
check("fontTrouble EQUAL -1" "the installed game could not open its fonts: ${out}${err}")
check("EXISTS ${elsewhere}/r.json" "no report in the working folder")

# A damaged copy named with --assets is refused, never replaced by another folder.
file(COPY ${prefix}/${data}/assets DESTINATION ${elsewhere})
file(REMOVE_RECURSE ${elsewhere}/assets/scenes)
execute_process(COMMAND ${game} --headless --assets assets --frames 1
                WORKING_DIRECTORY ${elsewhere} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                ERROR_VARIABLE err)
check("rc EQUAL 2" "a damaged assets folder gave exit ${rc}, not 2: ${out}${err}")
string(FIND "${err}" "missing scenes/" at)
check("at GREATER -1" "the message does not name what is missing: ${err}")

# An installed game that lost its data says so; it never plays from the build's source tree.
file(RENAME ${prefix}/${data}/assets ${prefix}/${data}/assets.away)
execute_process(COMMAND ${game} --headless --frames 1 WORKING_DIRECTORY ${elsewhere}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(RENAME ${prefix}/${data}/assets.away ${prefix}/${data}/assets)
check("rc EQUAL 2" "an installed game without its data gave exit ${rc}, not 2: ${out}${err}")
string(FIND "${out}${err}" "${SOURCE_ASSETS}" at)
check("at EQUAL -1" "the installed game looked in the source tree: ${out}${err}")

execute_process(COMMAND ${game} --version RESULT_VARIABLE rc OUTPUT_VARIABLE out)
check("rc EQUAL 0" "--version failed")
check("out MATCHES \"ninerun ${VERSION}\"" "--version printed '${out}'")
execute_process(COMMAND ${game} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out)
foreach(option --assets --version --headless --scene --bot --replay)
    string(FIND "${out}" "${option}" at)
    check("at GREATER -1" "--help does not list ${option}")
endforeach()

# The Debian package, as cpack makes it from this build, passes lintian's pedantic checks.
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR}/deb
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
check("rc EQUAL 0" "cpack failed: ${out}${err}")
file(GLOB deb ${WORK_DIR}/deb/nineruns_${VERSION}_*.deb)
check("deb" "cpack made no package: ${out}")
execute_process(COMMAND lintian --pedantic --fail-on error,warning ${deb}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
check("rc EQUAL 0" "lintian finds fault with the package (${rc}):\n${out}${err}")
file(REMOVE_RECURSE ${WORK_DIR})
