# Compiles the default lexicon, bin/OSPD.lex, from the npm package word-list.
#
# The package is pinned by package.json and package-lock.json at the top of the source tree, so
# every build compiles the same words. Installing it is a build step rather than a configure step:
# configuring then needs no network, and `npm ci` runs again only when the pin changes.
#
# Included from the top-level CMakeLists.txt, this file defines:
#   default-lexicon                 target, part of ALL, that produces the lexicon
#   GLYPHORY_DEFAULT_LEXICON_FILE   path of the compiled lexicon (bin/OSPD.lex)
#   GLYPHORY_WORD_LIST_FILE         path of the installed word file, one word a line
#
# Run with `cmake -P` it is instead the build step that reads the package's version and licence
# and calls glyphory-lexc; see the script-mode section at the bottom.

if(NOT CMAKE_SCRIPT_MODE_FILE)

if(NOT TARGET glyphory-lexc)
  message(FATAL_ERROR "The default lexicon is compiled by glyphory-lexc, which is not defined. "
                      "Configure with -DGLYPHORY_DEFAULT_LEXICON=OFF to build without it.")
endif()

find_program(GLYPHORY_NPM npm)
if(NOT GLYPHORY_NPM)
  message(FATAL_ERROR "npm is needed to fetch the word list for the default lexicon. Install it "
                      "(scripts/install-deps.sh) or configure with -DGLYPHORY_DEFAULT_LEXICON=OFF.")
endif()

set(_glyphory_wordlist_dir ${CMAKE_BINARY_DIR}/wordlist)
# word-list 4.x keeps its words in words.txt at the package root (its index.js only exports that
# path). Check this path whenever the pin moves to another major version.
set(_glyphory_wordlist_package ${_glyphory_wordlist_dir}/node_modules/word-list)
set(GLYPHORY_WORD_LIST_FILE ${_glyphory_wordlist_package}/words.txt)
set(GLYPHORY_DEFAULT_LEXICON_FILE ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/OSPD.lex)
set(_glyphory_npm_stamp ${_glyphory_wordlist_dir}/npm-ci.stamp)

file(MAKE_DIRECTORY ${_glyphory_wordlist_dir})

# npm unpacks files with a fixed old timestamp, so the stamp, not the word file, is what tells the
# lexicon step that the words changed. The word file and the package metadata are byproducts so
# that Ninja reinstalls them if someone deletes node_modules.
add_custom_command(
  OUTPUT ${_glyphory_npm_stamp}
  BYPRODUCTS ${GLYPHORY_WORD_LIST_FILE}
             ${_glyphory_wordlist_package}/package.json
             ${_glyphory_wordlist_package}/license
  COMMAND ${CMAKE_COMMAND} -E copy_if_different
          ${PROJECT_SOURCE_DIR}/package.json ${PROJECT_SOURCE_DIR}/package-lock.json
          ${_glyphory_wordlist_dir}
  COMMAND ${GLYPHORY_NPM} ci --ignore-scripts --no-audit --no-fund
  COMMAND ${CMAKE_COMMAND} -E touch ${_glyphory_npm_stamp}
  DEPENDS ${PROJECT_SOURCE_DIR}/package.json ${PROJECT_SOURCE_DIR}/package-lock.json
  WORKING_DIRECTORY ${_glyphory_wordlist_dir}
  COMMENT "Installing the word list pinned in package-lock.json"
  VERBATIM)

add_custom_command(
  OUTPUT ${GLYPHORY_DEFAULT_LEXICON_FILE}
  COMMAND ${CMAKE_COMMAND}
          -DLEXC=$<TARGET_FILE:glyphory-lexc>
          -DPACKAGE_DIR=${_glyphory_wordlist_package}
          -DWORDS=${GLYPHORY_WORD_LIST_FILE}
          -DOUTPUT=${GLYPHORY_DEFAULT_LEXICON_FILE}
          -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS glyphory-lexc ${_glyphory_npm_stamp} ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Compiling the default lexicon OSPD.lex"
  VERBATIM)

add_custom_target(default-lexicon ALL DEPENDS ${GLYPHORY_DEFAULT_LEXICON_FILE})

return()
endif()

# Script mode: cmake -DLEXC=... -DPACKAGE_DIR=... -DWORDS=... -DOUTPUT=... -P DefaultLexicon.cmake
#
# The title and copyright notice are read from the installed package rather than written here, so
# that they follow the pin when it moves.

foreach(_var LEXC PACKAGE_DIR WORDS OUTPUT)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "DefaultLexicon.cmake: ${_var} is not set")
  endif()
endforeach()
if(NOT EXISTS ${WORDS})
  message(FATAL_ERROR "The word file ${WORDS} is missing: the installed word-list package "
                      "keeps its words somewhere else. Update cmake/DefaultLexicon.cmake.")
endif()

file(READ ${PACKAGE_DIR}/package.json _json)
string(JSON _name GET "${_json}" name)
string(JSON _version GET "${_json}" version)
string(JSON _license ERROR_VARIABLE _no_license GET "${_json}" license)
set(_title "${_name} ${_version} (npm)")

# The lexicon format holds the notice as one line of at most 255 bytes: keep the licence file's
# copyright line and name the licence after it.
file(STRINGS ${PACKAGE_DIR}/license _copyright_lines REGEX "^[ \t]*Copyright")
if(NOT _copyright_lines)
  message(FATAL_ERROR "No copyright line in ${PACKAGE_DIR}/license")
endif()
list(GET _copyright_lines 0 _copyright)
string(STRIP "${_copyright}" _copyright)
if(NOT _no_license AND _license)
  string(APPEND _copyright ". ${_license} License.")
endif()
string(REGEX REPLACE "[\r\n]" " " _copyright "${_copyright}")
string(LENGTH "${_copyright}" _copyright_length)
if(_copyright_length GREATER 255)
  message(FATAL_ERROR "The copyright notice is ${_copyright_length} bytes, more than the 255 the "
                      "lexicon holds: ${_copyright}")
endif()

# Write beside the target and rename, so a failed run never leaves a partial lexicon in bin/.
set(_partial "${OUTPUT}.partial")
execute_process(
  COMMAND ${LEXC} --title ${_title} --copyright ${_copyright} -o ${_partial} ${WORDS}
  RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  file(REMOVE ${_partial})
  message(FATAL_ERROR "glyphory-lexc failed (${_result}) compiling ${WORDS}")
endif()
file(RENAME ${_partial} ${OUTPUT})
