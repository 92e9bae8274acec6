# Message translations. The .ts files live in translations/ and are kept in the tree; the target
# `translations` brings them up to date with the sources (lupdate), and the build compiles them
# (lrelease) into .qm files that are embedded in the programs and installed beside them.

set(PROJECT_LANGUAGES de)
set(PROJECT_TS_FILES)
foreach(language IN LISTS PROJECT_LANGUAGES)
  list(APPEND PROJECT_TS_FILES ${PROJECT_SOURCE_DIR}/translations/diskory_${language}.ts
                               ${PROJECT_SOURCE_DIR}/translations/vardel_${language}.ts)
endforeach()

# The tool's own path, for the target and for the test that compares the .ts files with the sources.
set(PROJECT_LUPDATE $<TARGET_FILE:Qt6::lupdate>)
add_custom_target(translations
  COMMAND ${CMAKE_COMMAND} -DLUPDATE=${PROJECT_LUPDATE} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DTS_DIR=${PROJECT_SOURCE_DIR}/translations "-DLANGUAGES=${PROJECT_LANGUAGES}"
          -P ${PROJECT_SOURCE_DIR}/cmake/lupdate.cmake
  COMMENT "Updating the .ts files in translations/ from the sources"
  VERBATIM)
