# SPDX-License-Identifier: MIT
# zdn_write_debian_copyright(<output>): the licence of what the program is made of, in the
# machine-readable form of Debian's copyright files: LICENSE for the whole, and the notice of
# the font the text mode font table was made from, as its origin note quotes it.
set(ZDN_LICENSE_FILE ${PROJECT_SOURCE_DIR}/LICENSE)
set(ZDN_FONT_TABLE src/displays/render/font_cp437.inc)
set(ZDN_FONT_ORIGIN ${PROJECT_SOURCE_DIR}/src/displays/render/font_cp437.origin.md)

# A licence text as the body of a copyright field: each line indented by a blank, an empty one
# written as " .".
function(zdn_copyright_body text out)
  string(STRIP "${text}" text)
  string(REPLACE "\n" "\n " text " ${text}")
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")
  string(REGEX REPLACE "\n \n" "\n .\n" text "${text}")  # a second empty line in a row
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(zdn_write_debian_copyright output)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${ZDN_LICENSE_FILE} ${ZDN_FONT_ORIGIN})

  # LICENSE: the title, the copyright line, then the terms.
  file(READ ${ZDN_LICENSE_FILE} license)
  if(NOT license MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.+)$")
    message(FATAL_ERROR "LICENSE should be the MIT licence with one copyright line")
  endif()
  set(holder "${CMAKE_MATCH_1}")
  zdn_copyright_body("${CMAKE_MATCH_2}" terms)

  # The font's notice is the one quotation in its origin note: the copyright line, then the
  # terms.
  file(READ ${ZDN_FONT_ORIGIN} origin)
  string(REGEX MATCH "(\n>[^\n]*)+" quoted "${origin}")
  string(REGEX REPLACE "\n> ?" "\n" quoted "${quoted}")
  if(NOT quoted MATCHES
     "^\nCopyright © ([0-9, ]+) by ([^\n]+)\\.  All Rights Reserved\\.\n\n(.+)$")
    message(FATAL_ERROR "${ZDN_FONT_ORIGIN} should quote the font's copyright notice")
  endif()
  set(font_years "${CMAKE_MATCH_1}")
  set(font_holder "${CMAKE_MATCH_2}")
  zdn_copyright_body("${CMAKE_MATCH_3}" font_terms)

  file(CONFIGURE OUTPUT ${output} @ONLY CONTENT
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: ${PROJECT_NAME}

Files: *
Copyright: ${holder}
License: Expat

Files: ${ZDN_FONT_TABLE}
Copyright: ${font_years} ${font_holder}
Comment: The table was made from the VGA face of Debian's console fonts, which Debian calls
 public domain by nature; the source font of that face carries the notice below.
License: X11-u-vga16
${font_terms}

License: Expat
${terms}
")
endfunction()
