# The Wine tests: one ctest case per GoogleTest suite, each suite in its own process under
# Wine. Suites are found in the sources (running the cross-built binary to list them would
# need Wine at configure time).
set(WINE_RUN ${CMAKE_SOURCE_DIR}/tools/wine-run.sh)
set(WINE_SUITES)
foreach(source ${WINE_TEST_SOURCES})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P)\\(")
  foreach(line ${lines})
    if(line MATCHES "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),")
      list(APPEND WINE_SUITES ${CMAKE_MATCH_2})
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES WINE_SUITES)
foreach(suite ${WINE_SUITES})
  add_test(NAME wine.${suite} COMMAND ${WINE_RUN} $<TARGET_FILE:wine_tests> --gtest_filter=${suite}.*:${suite}/*)
  set_tests_properties(wine.${suite} PROPERTIES RESOURCE_LOCK display TIMEOUT 600 LABELS wine
    FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\];Running 0 tests")
endforeach()

# The picture corpus is made by independent tools before the test that compares with it.
add_test(NAME picture_corpus COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/make-picture-corpus.py
  ${CMAKE_BINARY_DIR}/corpus)
set_tests_properties(picture_corpus PROPERTIES FIXTURES_SETUP picture_corpus)
set_tests_properties(wine.PicBoxCorpus PROPERTIES FIXTURES_REQUIRED picture_corpus
  ENVIRONMENT TARVOK_PICTURE_CORPUS=${CMAKE_BINARY_DIR}/corpus)

# Suites that run again on displays at 120 and 144 dpi (125 % and 150 %), each in a Wine
# prefix of its own whose LogPixels says so: the window laid out and the card drawn at the
# display's scale must pass the very checks they pass at 96.
set(WINE_SCALED_SUITES MainWindowTest CardRendererTest DisplayScale PortraitViewTest CardTexts FontPickers)
foreach(dpi 120 144)
  foreach(suite ${WINE_SCALED_SUITES})
    add_test(NAME wine.dpi${dpi}.${suite}
      COMMAND ${CMAKE_COMMAND} -E env TARVOK_DPI=${dpi}
        ${WINE_RUN} $<TARGET_FILE:wine_tests> --gtest_filter=${suite}.*:${suite}/*)
    set_tests_properties(wine.dpi${dpi}.${suite} PROPERTIES RESOURCE_LOCK display TIMEOUT 600
      LABELS "wine;dpi" FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\];Running 0 tests")
  endforeach()
endforeach()
