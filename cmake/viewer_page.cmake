# The viewer page (viewer/): its HTML, style and scripts are put into
# one file, viewer.html, whose Content-Security-Policy allows exactly its
# own inline style and scripts (by their SHA-256) and nothing from any
# network or other file. celbind-inspect carries the same bytes
# (viewer_page_data.cc) and writes them with an archive's data inserted.
#
# Included from src/CMakeLists.txt, it adds the generated source to
# celbind_core; run with cmake -P, it does the assembling.

# The page's scripts, in the order viewer.html loads them: the reading and
# saving modules, the settings files' and the clock hold no page code (node
# runs them too); viewer.js browses; the rest edit on top of it.
set(viewer_scripts archive_reading.js settings_lines.js group_names.js frame_timing.js page_clock.js viewer.js
    axis_alignment.js saved_files.js downloads.js axis_editing.js index_picking.js eyedropper.js palette_variants.js
    names_and_times.js)
# The page celbind-studio serves: the same, with the studio's scripts after
# them and leave to connect to the studio that served it (and nothing else).
set(studio_scripts studio_link.js studio_events.js studio_page.js)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  set(viewer_dir ${PROJECT_SOURCE_DIR}/viewer)
  set(viewer_page ${PROJECT_BINARY_DIR}/viewer/viewer.html)
  set(viewer_data ${PROJECT_BINARY_DIR}/generated/pictures/viewer_page_data.cc)
  list(TRANSFORM viewer_scripts PREPEND ${viewer_dir}/ OUTPUT_VARIABLE viewer_script_paths)
  list(TRANSFORM studio_scripts PREPEND ${viewer_dir}/ OUTPUT_VARIABLE studio_script_paths)
  add_custom_command(
    OUTPUT ${viewer_page} ${viewer_data}
    COMMAND ${CMAKE_COMMAND} -DVIEWER_DIR=${viewer_dir} -DPAGE=${viewer_page} -DDATA=${viewer_data}
            -P ${PROJECT_SOURCE_DIR}/cmake/viewer_page.cmake
    DEPENDS ${viewer_dir}/viewer.html ${viewer_dir}/viewer.css ${viewer_script_paths}
            ${PROJECT_SOURCE_DIR}/cmake/viewer_page.cmake
    COMMENT "Assembling the viewer page")
  target_sources(celbind_core PRIVATE ${viewer_data})
  set(studio_page ${PROJECT_BINARY_DIR}/viewer/studio.html)
  set(studio_data ${PROJECT_BINARY_DIR}/generated/studio/studio_page_data.cc)
  add_custom_command(
    OUTPUT ${studio_page} ${studio_data}
    COMMAND ${CMAKE_COMMAND} -DVIEWER_DIR=${viewer_dir} -DPAGE=${studio_page} -DDATA=${studio_data} -DSTUDIO=ON
            -P ${PROJECT_SOURCE_DIR}/cmake/viewer_page.cmake
    DEPENDS ${viewer_dir}/viewer.html ${viewer_dir}/viewer.css ${viewer_script_paths} ${studio_script_paths}
            ${PROJECT_SOURCE_DIR}/cmake/viewer_page.cmake
    COMMENT "Assembling the studio's page")
  return()
endif()

set(symbol kViewerPage)
set(header pictures/viewer_page.h)
set(connect "")
if(STUDIO)
  list(APPEND viewer_scripts ${studio_scripts})
  set(symbol kStudioPage)
  set(header studio/studio_page.h)
  set(connect "; connect-src 'self'")
  set(studio_tags "")
  foreach(script ${studio_scripts})
    string(APPEND studio_tags "<script src=\"${script}\"></script>\n")
  endforeach()
endif()

# A SHA-256 as the base64 text a Content-Security-Policy names it by.
function(sha256_base64 text out)
  string(SHA256 hex "${text}")
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  set(result "")
  # 32 bytes: ten groups of three, then two bytes and one '='.
  foreach(start RANGE 0 60 6)
    string(SUBSTRING "${hex}" ${start} 6 group)
    string(LENGTH "${group}" digits)
    if(digits EQUAL 4)
      set(group "${group}00")
    endif()
    math(EXPR value "0x${group}")
    set(shifts 18 12 6 0)
    if(digits EQUAL 4)
      set(shifts 18 12 6)
    endif()
    foreach(shift ${shifts})
      math(EXPR index "(${value} >> ${shift}) & 63")
      string(SUBSTRING "${alphabet}" ${index} 1 letter)
      string(APPEND result "${letter}")
    endforeach()
  endforeach()
  set(${out} "${result}=" PARENT_SCOPE)
endfunction()

# Replaces the one occurrence of `what`; anything else is a mistake in
# viewer.html that must stop the build.
function(replace_once text_var what with)
  string(FIND "${${text_var}}" "${what}" first)
  string(FIND "${${text_var}}" "${what}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "viewer.html must hold exactly one ${what}")
  endif()
  string(REPLACE "${what}" "${with}" result "${${text_var}}")
  set(${text_var} "${result}" PARENT_SCOPE)
endfunction()

file(READ ${VIEWER_DIR}/viewer.html page)
if(STUDIO)
  replace_once(page "</body>" "${studio_tags}</body>")
endif()
file(READ ${VIEWER_DIR}/viewer.css style)
set(inline_parts style)
foreach(script ${viewer_scripts})
  string(MAKE_C_IDENTIFIER "${script}" part)
  file(READ ${VIEWER_DIR}/${script} ${part})
  list(APPEND inline_parts ${part})
endforeach()
foreach(part ${inline_parts})
  string(TOLOWER "${${part}}" lowered)
  string(FIND "${lowered}" "</s" closing)
  string(FIND "${lowered}" "<!--" comment)
  if(NOT closing EQUAL -1 OR NOT comment EQUAL -1)
    message(FATAL_ERROR "viewer ${part}: '</s' or '<!--' would upset its inline element")
  endif()
endforeach()

sha256_base64("${style}" style_hash)
set(script_hashes "")
foreach(script ${viewer_scripts})
  string(MAKE_C_IDENTIFIER "${script}" part)
  sha256_base64("${${part}}" hash)
  string(APPEND script_hashes " 'sha256-${hash}'")
  replace_once(page "<script src=\"${script}\"></script>" "<script>${${part}}</script>")
endforeach()
replace_once(page "script-src 'self'; style-src 'self'"
             "script-src${script_hashes}; style-src 'sha256-${style_hash}'${connect}")
replace_once(page "<link rel=\"stylesheet\" href=\"viewer.css\">" "<style>${style}</style>")
file(WRITE ${PAGE} "${page}")

file(READ ${PAGE} bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
       bytes "${bytes}")
file(WRITE ${DATA}
     "// Made by cmake/viewer_page.cmake from viewer/: the page's bytes.\n"
     "#include \"${header}\"\n\n"
     "namespace celbind {\n\n"
     "const unsigned char ${symbol}[] = {\n${bytes}};\n"
     "const size_t ${symbol}Size = ${size};\n\n"
     "}  // namespace celbind\n")
