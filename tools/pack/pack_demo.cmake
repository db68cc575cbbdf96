# Makes the demo game as it plays from archives alone: each folder of the
# built game packed into an archive named after it, beside copies of the
# scripts, and an empty system/ where the saves are written.
#   cmake -DPACK=<vardel-pack> -DGAME=<built demo game> -DOUT=<folder> -P pack_demo.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/system)
file(GLOB entries RELATIVE ${GAME} ${GAME}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${GAME}/${entry})
    execute_process(COMMAND ${PACK} ${OUT}/${entry}.dxa ${GAME}/${entry} RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "vardel-pack could not pack ${GAME}/${entry}")
    endif()
  else()
    file(COPY ${GAME}/${entry} DESTINATION ${OUT})
  endif()
endforeach()
