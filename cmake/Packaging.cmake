# Installing KELTUN (the program and its manual page) and the Debian package
# that `make package` builds from the same install rules.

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
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keltun)
set(CPACK_PACKAGE_VENDOR "KELTUN developers")
set(CPACK_PACKAGE_CONTACT "KELTUN developers <keltun@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "draw text-mode boxes and borders and save them as BASIC")
# The long description below the summary; CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "KELTUN is a full-screen, keyboard-driven utility for programmers who
decorate text screens with boxes and borders. It shows an 80x25 IBM PC
text screen with code page 437 and the sixteen text colours in the
terminal. Browse the character set, draw example boxes, and save the
BASIC statements that redraw a box to TESTBOX.BAS.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
find_program(KELTUN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KELTUN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # Without dpkg-dev, the libraries a g++ build links on Debian 12.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6 (>= 2.34), libgcc-s1 (>= 3.0), libstdc++6 (>= 12)")
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)

if(KELTUN_TESTS)
  add_test(NAME manpage COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/doc/manpage_check.sh ${KELTUN_MANPAGE})
  set_tests_properties(manpage PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
  add_test(NAME package COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/package_check.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RESOURCE_LOCK tmux_package)
endif()
