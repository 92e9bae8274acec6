# cmake -DLUPDATE=... -DSOURCE_DIR=... -DTS_DIR=... [-DLANGUAGES=de] -P lupdate.cmake
#
# Brings TS_DIR/diskory_LANG.ts and TS_DIR/vardel_LANG.ts up to date with the texts in the sources:
# new texts are added unfinished, texts gone from the sources are dropped, translations are kept.
# The sources are listed afresh on every run, so files added since the last configure count too.
# Tests are not scanned: their texts are never shown to a user.
if(NOT LANGUAGES)
  set(LANGUAGES de)
endif()
file(MAKE_DIRECTORY ${TS_DIR})

function(list_sources out)
  set(found)
  foreach(pattern IN LISTS ARGN)
    file(GLOB_RECURSE matches RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${pattern})
    list(APPEND found ${matches})
  endforeach()
  list(FILTER found EXCLUDE REGEX "(^|/)tests/")
  list(SORT found)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

list_sources(diskory_sources diskory/*.cpp diskory/*.h cli/diskory_*.cpp cli/diskory_*.h)
list_sources(vardel_sources vardel/*.cpp vardel/*.h cli/vardel_*.cpp cli/vardel_*.h)

foreach(program diskory vardel)
  set(listing ${TS_DIR}/${program}_sources.lst)
  list(JOIN ${program}_sources "\n" lines)
  file(WRITE ${listing} "${lines}\n")
  foreach(language IN LISTS LANGUAGES)
    execute_process(
      COMMAND ${LUPDATE} -silent -no-obsolete -locations none -source-language en
              -target-language ${language} -I ${SOURCE_DIR} @${listing} -ts ${TS_DIR}/${program}_${language}.ts
      WORKING_DIRECTORY ${SOURCE_DIR}
      RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "lupdate failed for ${program}_${language}.ts")
    endif()
  endforeach()
  file(REMOVE ${listing})
endforeach()
