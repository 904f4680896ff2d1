# End-to-end tests: the real tarvokdiy.exe under Wine, driven from outside with xdotool.
file(GLOB E2E_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/test_*.py)
foreach(script ${E2E_TESTS})
  get_filename_component(name ${script} NAME_WE)
  add_test(NAME e2e.${name} COMMAND /usr/bin/python3 ${script}
    --exe $<TARGET_FILE:tarvokdiy> --out ${CMAKE_BINARY_DIR}/e2e/${name})
  set_tests_properties(e2e.${name} PROPERTIES RESOURCE_LOCK display TIMEOUT 900 LABELS e2e)
endforeach()

# Text on the card and in the controls drawn sharp at 150 %: the glyph test again on a
# display at 144 dpi.
add_test(NAME e2e.dpi144.test_glyphs COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tests/e2e/test_glyphs.py
  --exe $<TARGET_FILE:tarvokdiy> --out ${CMAKE_BINARY_DIR}/e2e/dpi144.test_glyphs)
set_tests_properties(e2e.dpi144.test_glyphs PROPERTIES RESOURCE_LOCK display TIMEOUT 900 LABELS "e2e;dpi"
  ENVIRONMENT TARVOK_DPI=144)
