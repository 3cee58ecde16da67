# Removes from the served folder the files the page's build no longer makes.
# cmake -DOUT=FOLDER -DBUILD=FOLDER -DFILES=A|B|... -DRECORD=FILE -P prune_page.cmake
#   OUT     the served folder; BUILD the build's own folder (CMake's files)
#   FILES   the served files this build makes, "|" between them
#   RECORD  where the last build's list is kept
# A served folder that holds the build's own folder (make web's build-web/ and its obj/) is
# the build's alone: every other file in it goes. Any other folder may hold files of its
# owner's, so only what an earlier build listed in RECORD goes from it.
string(REPLACE "|" ";" files "${FILES}")
set(made)
foreach(file ${files})
  get_filename_component(name "${file}" NAME)
  list(APPEND made "${name}")
endforeach()

get_filename_component(out "${OUT}" ABSOLUTE)
get_filename_component(build "${BUILD}" ABSOLUTE)
get_filename_component(build_parent "${build}" DIRECTORY)
set(candidates)
if(build_parent STREQUAL out)
  file(GLOB entries RELATIVE "${out}" "${out}/*")
  foreach(name ${entries})
    if(NOT IS_DIRECTORY "${out}/${name}" AND NOT name MATCHES "^\\.")
      list(APPEND candidates "${name}")
    endif()
  endforeach()
elseif(EXISTS "${RECORD}")
  file(STRINGS "${RECORD}" candidates)
endif()

foreach(name ${candidates})
  list(FIND made "${name}" at)
  if(at EQUAL -1 AND EXISTS "${out}/${name}" AND NOT IS_DIRECTORY "${out}/${name}")
    file(REMOVE "${out}/${name}")
    message(STATUS "Removed ${out}/${name}: the page's build no longer makes it")
  endif()
endforeach()
list(JOIN made "\n" text)
file(WRITE "${RECORD}" "${text}\n")
