# Makes the demo game as it plays from archives: each folder of the built
# game packed into an archive named after it, beside copies of the scripts.
# The save files (*.sv) are the player's own writable files: they stay loose
# in their folder, which the player opens itself, never through an archive.
#   cmake -DPACK=<vardel-pack> -DGAME=<built demo game> -DOUT=<folder> -P pack_demo.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/system)  # where the saves are written
set(staging ${OUT}.staging)
file(REMOVE_RECURSE ${staging})
file(GLOB entries RELATIVE ${GAME} ${GAME}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${GAME}/${entry})
    file(COPY ${GAME}/${entry} DESTINATION ${staging} PATTERN "*.sv" EXCLUDE)
    execute_process(COMMAND ${PACK} ${OUT}/${entry}.dxa ${staging}/${entry} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "vardel-pack could not pack ${GAME}/${entry}")
    endif()
    file(GLOB saves ${GAME}/${entry}/*.sv)
    if(saves)
      file(COPY ${saves} DESTINATION ${OUT}/${entry})
    endif()
  else()
    file(COPY ${GAME}/${entry} DESTINATION ${OUT})
  endif()
endforeach()
file(REMOVE_RECURSE ${staging})
