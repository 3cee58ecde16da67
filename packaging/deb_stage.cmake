# Run by CPack on the staged files before they are packed: what Debian's policy asks of every package.
file(GLOB_RECURSE stagedPages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.1")
foreach(page ${stagedPages})
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "cannot compress ${page}")
  endif()
endforeach()

file(GLOB docDirs "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/tivora"
                  "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/share/doc/tivora")
foreach(dir ${docDirs})
  string(TIMESTAMP year "%Y" UTC)
  file(WRITE "${dir}/copyright"
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: tivora\n\n"
       "Files: *\n"
       "Copyright: ${year} the tivora developers\n"
       "License: unspecified\n"
       " The authors have not yet chosen a licence for tivora.\n")
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(WRITE "${dir}/changelog"
       "tivora (${CPACK_PACKAGE_VERSION}) unstable; urgency=low\n\n"
       "  * Built from the source tree by make deb.\n\n"
       " -- ${CPACK_PACKAGE_CONTACT}  ${date}\n")
  execute_process(COMMAND gzip -9nf "${dir}/changelog")
endforeach()
