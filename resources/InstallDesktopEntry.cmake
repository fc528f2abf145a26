# Run at install time: writes the desktop entry with the absolute path of the installed launcher, so
# that the menu entry starts the program whether or not <prefix>/bin is on the PATH, and installs it
# (DESTDIR honoured, listed in install_manifest.txt like every other installed file).
# Set by the caller: PENNYLOFT_ENTRY_TEMPLATE, PENNYLOFT_ENTRY_OUTPUT, PENNYLOFT_APP_ID,
# PENNYLOFT_BINDIR and PENNYLOFT_DATADIR (relative to the prefix, or absolute).

function(pennyloft_under_prefix dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

pennyloft_under_prefix("${PENNYLOFT_BINDIR}" _bindir)
pennyloft_under_prefix("${PENNYLOFT_DATADIR}" _datadir)
set(_exec "${_bindir}/pennyloft")

# An Exec path with blanks or other reserved characters is quoted, with ", `, $ and \ escaped inside
# the quotes; every backslash is then doubled once more because the value is a desktop-entry string,
# and "%" is doubled because it starts a field code.
if(_exec MATCHES "[^A-Za-z0-9_./+,:@=-]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" _exec "${_exec}")
  set(_exec "\"${_exec}\"")
endif()
string(REPLACE "\\" "\\\\" _exec "${_exec}")
string(REPLACE "%" "%%" PENNYLOFT_DESKTOP_EXEC "${_exec}")

configure_file("${PENNYLOFT_ENTRY_TEMPLATE}" "${PENNYLOFT_ENTRY_OUTPUT}" @ONLY)
file(INSTALL DESTINATION "${_datadir}/applications" TYPE FILE FILES "${PENNYLOFT_ENTRY_OUTPUT}")
