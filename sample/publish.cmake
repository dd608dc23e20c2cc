# Packs the sample as a new release, and publishes one patch for it in its deploy folder, which the game serves to
# itself. The version rises with the clock, so that no update that a home has installed is ever above the next build's;
# the source keeps the version 1 of its product/cur_version, which a game copied from it starts with.
# Everything is signed with a test key (by default beside the game folder), made when it is missing, which stays outside
# the game.
#
#   cmake -D pack=quorvel-pack [-D "emulator=COMMAND"] -D source=FOLDER -D patch=FOLDER -D game=FOLDER [-D key=FILE]
#         -P publish.cmake

separate_arguments(emulator UNIX_COMMAND "${emulator}")
function(run)
  execute_process(COMMAND ${emulator} ${pack} ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${output}")
  endif()
endfunction()

unset(ENV{SOURCE_DATE_EPOCH})
string(TIMESTAMP now "%s" UTC)
math(EXPR installed "${now} % 1000000000")
math(EXPR patched "${installed} + 1")

if(NOT key)
  set(key ${game}-publisher.key)
endif()
if(NOT EXISTS ${key})
  run(make-key ${key})
endif()

run(game ${source} ${game} --public-key ${key}.pub --version ${installed})

set(trees ${source}.trees)
set(deploy ${game}/deploy)
file(REMOVE_RECURSE ${trees} ${deploy})
file(COPY ${game}/buildin/gamedata/ DESTINATION ${trees}/${installed})
file(COPY ${game}/buildin/gamedata/ ${patch}/ DESTINATION ${trees}/${patched})
run(release-app ${deploy} ${installed} --package ${game}/package.zip --key ${key})
run(release-patch ${deploy} ${patched} ${installed} ${trees} --key ${key})
run(announce ${deploy} local://deploy/ 1.0.${installed}.${patched} --key ${key})
file(REMOVE_RECURSE ${trees})
