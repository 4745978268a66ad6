# Writes and installs a desktop entry at install time, with Exec (and
# TryExec, where the template has it) naming an installed command by its
# full path. Included by the install rules, which set PYRELUX_APP_ID,
# command_path, template, entry and destination.
#
# A path of plain characters stands as it is; any other is quoted the way
# the desktop entry format asks: in double quotes, with ", `, $ and \ escaped
# by a backslash, every backslash then doubled once more for the string
# value, and % written %%.
if(command_path MATCHES "^[A-Za-z0-9/._+-]+$")
  set(PYRELUX_DESKTOP_EXEC "${command_path}")
else()
  string(REGEX REPLACE "([\"`$\\])" "\\\\\\1" quoted "${command_path}")
  string(REPLACE "\\" "\\\\" quoted "${quoted}")
  string(REPLACE "%" "%%" quoted "${quoted}")
  set(PYRELUX_DESKTOP_EXEC "\"${quoted}\"")
endif()
# TryExec is a plain string value, in which only a backslash is escaped.
string(REPLACE "\\" "\\\\" PYRELUX_DESKTOP_TRYEXEC "${command_path}")
configure_file("${template}" "${entry}" @ONLY)
file(INSTALL DESTINATION "${destination}" TYPE FILE FILES "${entry}")
