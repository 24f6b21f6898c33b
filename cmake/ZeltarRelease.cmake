# The release that the build carries. Its version is the one project() of
# the top CMakeLists.txt sets, and nothing else names it: the programs'
# --version, the Windows version resource, the Debian package and the ZIP's
# name all take PROJECT_VERSION. CHANGELOG.md's top entry must be that
# version; its date becomes the release date of the Debian changelog and the
# AppStream metadata (ZELTAR_RELEASE_DATE, ZELTAR_RELEASE_DATE_RFC2822).
include_guard(GLOBAL)

set(zeltar_changelog ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${zeltar_changelog})
file(STRINGS ${zeltar_changelog} zeltar_top_entry REGEX "^## " LIMIT_COUNT 1)
if(NOT zeltar_top_entry MATCHES "^## \\[([0-9]+\\.[0-9]+\\.[0-9]+)\\] - ([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md's top entry reads '${zeltar_top_entry}', "
                      "not '## [${PROJECT_VERSION}] - YYYY-MM-DD'.")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "CHANGELOG.md's top entry is version ${CMAKE_MATCH_1}, but the project is "
                      "${PROJECT_VERSION}: give the new version its entry (docs/releasing.md).")
endif()
set(ZELTAR_RELEASE_DATE ${CMAKE_MATCH_2}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4})

# The same date as Debian's changelog writes it, "Fri, 18 Dec 2026", with
# the day of the week by Zeller's congruence (January and February count
# as months 13 and 14 of the year before).
function(zeltar_rfc2822_date out year month day)
  math(EXPR m "1${month} - 100")
  math(EXPR d "1${day} - 100")
  set(y ${year})
  if(m LESS 3)
    math(EXPR m "${m} + 12")
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR weekday "(${d} + (13 * (${m} + 1)) / 5 + ${y} + ${y} / 4 - ${y} / 100 + ${y} / 400) % 7")
  set(weekdays Sat Sun Mon Tue Wed Thu Fri)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  math(EXPR month_index "1${month} - 101")
  list(GET months ${month_index} month_name)
  set(${out} "${weekday_name}, ${day} ${month_name} ${year}" PARENT_SCOPE)
endfunction()
zeltar_rfc2822_date(ZELTAR_RELEASE_DATE_RFC2822 ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})

# A release build (scripts/release) leaves no trace of where it was built:
# the source and build folders are mapped to "." and "build" in the debug
# information, in __FILE__ and so in the build ids and the debug links'
# checksums. Mapped paths make a debugger ask for the source folder, so
# everyday builds keep the real ones.
option(ZELTAR_REPRODUCIBLE "Map the source and build folders out of the binaries (release builds)" OFF)
if(ZELTAR_REPRODUCIBLE)
  # GCC tries the last map first: the build folder may lie inside the source.
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=. -ffile-prefix-map=${CMAKE_BINARY_DIR}=build)
endif()
