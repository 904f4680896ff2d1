# Decoding stands below the panels: its files include nothing of the panels' and name
# nothing of theirs, so the panels may change without touching it.
foreach(file truecolour/image_decoding_win.h truecolour/image_decoding_win.cpp)
  file(READ ${ROOT}/${file} text)
  string(TOLOWER "${text}" lower)
  if(lower MATCHES "panel|scaledimage|true_colour")
    message(FATAL_ERROR "${file} knows of the panels: '${CMAKE_MATCH_0}'")
  endif()
endforeach()
