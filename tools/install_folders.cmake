# Run first by `make install`: notes in BUILD/install_folders.txt the folders the install is
# about to make, for make uninstall to take away once they are empty. They are the
# destinations' folders from the prefix down that are not there yet, and those that an
# earlier install from this build to the same place made and that are still there; the
# first line names the place (DESTDIR and prefix).
#   traktory_install_folders: the destinations, relative to the prefix
#   traktory_install_record: the file to write
string(REGEX REPLACE "/+$" "" prefix "${CMAKE_INSTALL_PREFIX}")
set(place "# $ENV{DESTDIR}|${prefix}")
set(made)
if(EXISTS "${traktory_install_record}")
  file(STRINGS "${traktory_install_record}" noted)
  list(POP_FRONT noted noted_place)
  if(noted_place STREQUAL place)
    foreach(folder IN LISTS noted)
      if(IS_DIRECTORY "$ENV{DESTDIR}${folder}")
        list(APPEND made "${folder}")
      endif()
    endforeach()
  endif()
endif()
foreach(destination IN LISTS traktory_install_folders)
  set(folder "${prefix}/${destination}")
  while(NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}" AND NOT folder MATCHES "^/?$")
    list(APPEND made "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()
list(REMOVE_DUPLICATES made)
list(PREPEND made "${place}")
list(JOIN made "\n" text)
file(WRITE "${traktory_install_record}" "${text}\n")
