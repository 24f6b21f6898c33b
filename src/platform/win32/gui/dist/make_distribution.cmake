# Lays out the folder that people download and its ZIP (cmake -P):
#
#   <DIST_DIR>/ZELTARUpdater/ZELTARUpdater.exe
#                           /ZELTARUpdater_Skins/<the 32 skin images>
#                           /ZELTARUpdater_Skins/2x/<the same 32 at twice the size>
#                           /Example/config.ini, /Example/<package>
#                           /ReadMe.txt
#   <ZIP_FILE>, the same folder zipped
#
# Inputs (-D): PROGRAM, SKIN_DIR, CONFIG, PACKAGE, README, DIST_DIR, ZIP_FILE,
# PYTHON (which runs write_zip.py: the ZIP holds nothing of the machine, and
# its time is SOURCE_DATE_EPOCH when that is set, so a release's ZIP is
# reproducible).
# The example package lies in Example\ and config.ini too, so that the
# program never finds them by itself: the package is a test image that no
# mouse may receive. The demo and its simulated mouse are not shipped.
# Every text file gets Windows line ends, for the simplest text editors.
#
# Only what changed is copied again, and the ZIP is rebuilt only when the
# folder changed, so that an unchanged build leaves both alone.

cmake_minimum_required(VERSION 3.25)

foreach(input IN ITEMS PROGRAM SKIN_DIR CONFIG PACKAGE README DIST_DIR ZIP_FILE PYTHON)
  if(NOT DEFINED ${input})
    message(FATAL_ERROR "make_distribution.cmake needs -D${input}=...")
  endif()
endforeach()

file(GLOB skin_images RELATIVE "${SKIN_DIR}" "${SKIN_DIR}/*.bmp")
file(GLOB skin_images_2x RELATIVE "${SKIN_DIR}" "${SKIN_DIR}/2x/*.bmp")
foreach(set IN ITEMS skin_images skin_images_2x)
  list(LENGTH ${set} skin_count)
  if(NOT skin_count EQUAL 32)
    message(FATAL_ERROR "The skin folder ${SKIN_DIR} holds ${skin_count} images of a set, not 32.")
  endif()
endforeach()

set(root "${DIST_DIR}/ZELTARUpdater")
set(changed FALSE)

# Copies source to target when it differs; notes a change.
function(place source target)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${source}" "${target}"
    RESULT_VARIABLE differs OUTPUT_QUIET ERROR_QUIET)
  if(differs)
    get_filename_component(folder "${target}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${source}" "${target}")
    set(changed TRUE PARENT_SCOPE)
  endif()
endfunction()

# Places a text file with Windows line ends; notes a change.
function(place_text source target)
  get_filename_component(name "${target}" NAME)
  set(converted "${DIST_DIR}/${name}.crlf")
  file(READ "${source}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE "${converted}" "${text}")
  place("${converted}" "${target}")
  file(REMOVE "${converted}")
  set(changed ${changed} PARENT_SCOPE)
endfunction()

# What the folder must hold, as source and place pairs.
get_filename_component(package_name "${PACKAGE}" NAME)
set(wanted
  "${PROGRAM}" "ZELTARUpdater.exe"
  "${PACKAGE}" "Example/${package_name}")
foreach(image IN LISTS skin_images skin_images_2x)
  list(APPEND wanted "${SKIN_DIR}/${image}" "ZELTARUpdater_Skins/${image}")
endforeach()

set(places)
list(LENGTH wanted count)
math(EXPR last "${count} - 1")
foreach(index RANGE 0 ${last} 2)
  math(EXPR next "${index} + 1")
  list(GET wanted ${index} source)
  list(GET wanted ${next} place)
  place("${source}" "${root}/${place}")
  list(APPEND places "${place}")
endforeach()

place_text("${CONFIG}" "${root}/Example/config.ini")
place_text("${README}" "${root}/ReadMe.txt")
list(APPEND places "Example/config.ini" "ReadMe.txt")

# Whatever else lies in the folder (left from an earlier build) goes.
file(GLOB_RECURSE present RELATIVE "${root}" "${root}/*")
foreach(file IN LISTS present)
  if(NOT file IN_LIST places)
    file(REMOVE "${root}/${file}")
    set(changed TRUE)
  endif()
endforeach()

if(changed OR NOT EXISTS "${ZIP_FILE}")
  # Written beside the ZIP and renamed, so that a failed run leaves no half file.
  set(partial "${ZIP_FILE}.partial")
  file(REMOVE "${partial}")
  list(SORT places)
  list(TRANSFORM places PREPEND "ZELTARUpdater/")
  execute_process(COMMAND "${PYTHON}" "${CMAKE_CURRENT_LIST_DIR}/write_zip.py" "${partial}" "${DIST_DIR}" ${places}
    RESULT_VARIABLE failed)
  if(failed)
    file(REMOVE "${partial}")
    message(FATAL_ERROR "The ZIP ${ZIP_FILE} could not be written.")
  endif()
  file(RENAME "${partial}" "${ZIP_FILE}")
  message(STATUS "Distribution: ${ZIP_FILE}")
endif()
