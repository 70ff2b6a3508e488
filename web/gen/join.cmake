# Joins the page's modules into one script inside one function, so that they
# share a scope but leave nothing global; emcc then takes it as a pre-js.
#   cmake -DOUT=page.js -DPARTS="a.js;b.js" -P join.cmake
set(text "// Generated from web/page/: the page's modules, joined.\n(function () {\n'use strict';\n")
foreach(part IN LISTS PARTS)
  file(READ ${part} body)
  get_filename_component(name ${part} NAME)
  string(APPEND text "\n// ---- ${name} ----\n${body}")
endforeach()
string(APPEND text "})();\n")
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
