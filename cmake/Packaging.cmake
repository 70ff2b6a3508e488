# Installing KELTUN: the program, its manual page, the README with the
# pictures it shows, and the licence it links to. debian/ packages the same
# install rules.

include(GNUInstallDirs)

# Debian keeps manual pages gzipped; -n leaves out the time stamp so the
# package builds the same every time.
set(KELTUN_MANPAGE ${CMAKE_CURRENT_SOURCE_DIR}/doc/keltun.1)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/keltun.1.gz
  COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${KELTUN_MANPAGE} ${CMAKE_CURRENT_BINARY_DIR}/keltun.1.gz
  DEPENDS ${KELTUN_MANPAGE}
  COMMENT "Compressing the manual page"
  VERBATIM)
add_custom_target(keltun_manpage ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/keltun.1.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/keltun.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES README.md LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})
# Each picture the README shows, at the same relative path beside it.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS README.md)
file(READ README.md KELTUN_README)
string(REGEX MATCHALL "!\\[[^]]*\\]\\([^)]+\\)" KELTUN_PICTURES "${KELTUN_README}")
foreach(picture ${KELTUN_PICTURES})
  string(REGEX REPLACE "^.*\\(([^)]+)\\)$" "\\1" picture "${picture}")
  get_filename_component(picture_dir "${picture}" DIRECTORY)
  install(FILES ${picture} DESTINATION ${CMAKE_INSTALL_DOCDIR}/${picture_dir})
endforeach()

if(KELTUN_TESTS)
  add_test(NAME manpage COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/doc/manpage_check.sh ${KELTUN_MANPAGE})
  set_tests_properties(manpage PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS package)
  # What each make target installs, against a dpkg database of the test's own.
  add_test(NAME deps COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/scripts/deps_test.sh)
  set_tests_properties(deps PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS unit)
  add_test(NAME package COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/package_check.sh)
  set_tests_properties(package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 RESOURCE_LOCK tmux_package LABELS package)
endif()
