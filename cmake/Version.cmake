# The version of every build. The release is named in one place, the top entry of packaging/debian/changelog
# ("wavedemo (1.0.0) ..."); a build from a git checkout adds its commit, so that each build sorts after the release
# and after every earlier commit, as Debian compares versions:
#
#   1.0.0+git<commit time in UTC as YYYYMMDDhhmmss>.<short hash>
#
# A tree without its git history (an exported tree, or no git installed) builds as the release alone. Tags play
# no part: a clean checkout may have none.
#
# wavedemo_version(SOURCE_DIR) sets in the caller's scope:
#   WAVEDEMO_RELEASE            the release, "1.0.0"
#   WAVEDEMO_VERSION            the build's version
#   WAVEDEMO_COMMIT             the commit's short hash, or empty without git history
#   WAVEDEMO_COMMIT_TIME        the commit's time in seconds since 1970 (for SOURCE_DATE_EPOCH), or empty
#   WAVEDEMO_COMMIT_DAY         its day as YYYY-MM-DD, or empty
#   WAVEDEMO_COMMIT_DATE        its time as a Debian changelog writes it, or empty
#   WAVEDEMO_VERSION_INPUTS     the files whose change may change the version, for CMAKE_CONFIGURE_DEPENDS
#
# Run as a script, `cmake -DSOURCE_DIR=DIR -P cmake/Version.cmake` prints "NAME=value" for each of these but the
# last (the test of the version uses it).

function(wavedemo_version source_dir)
  set(changelog ${source_dir}/packaging/debian/changelog)
  file(STRINGS ${changelog} top LIMIT_COUNT 1 REGEX "^wavedemo \\(")
  if(NOT top MATCHES "^wavedemo \\(([0-9]+(\\.[0-9]+)*)\\) ")
    message(FATAL_ERROR "${changelog}: the top entry names no release, as in \"wavedemo (1.0.0) unstable; ...\"")
  endif()
  set(release ${CMAKE_MATCH_1})
  set(version ${release})
  set(commit "")
  set(time "")
  set(day "")
  set(date "")
  set(inputs ${changelog})

  find_program(WAVEDEMO_GIT git)
  mark_as_advanced(WAVEDEMO_GIT)
  if(WAVEDEMO_GIT)
    # The checkout may belong to another user than the one who builds; reading its history is safe.
    set(git ${CMAKE_COMMAND} -E env TZ=UTC0 LC_ALL=C ${WAVEDEMO_GIT} -c safe.directory=* -C ${source_dir})
    execute_process(COMMAND ${git} rev-parse --show-toplevel OUTPUT_VARIABLE top_level
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    # An exported tree inside some other repository is not that repository's commit.
    if(status EQUAL 0)
      file(REAL_PATH ${top_level} top_level)
      file(REAL_PATH ${source_dir} real_source)
      if(NOT top_level STREQUAL real_source)
        set(status 1)
      endif()
    endif()
    if(status EQUAL 0)
      execute_process(
        COMMAND ${git} log -1 --format=%h%n%ct%n%cd --date=format-local:%Y%m%d%H%M%S
        OUTPUT_VARIABLE facts OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    endif()
    if(status EQUAL 0)
      execute_process(
        COMMAND ${git} log -1 "--format=%cd" "--date=format-local:%a, %d %b %Y %H:%M:%S +0000"
        OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    endif()
    if(status EQUAL 0 AND facts MATCHES "^([0-9a-f]+)\n([0-9]+)\n(([0-9][0-9][0-9][0-9])([0-9][0-9])([0-9][0-9])[0-9]+)$")
      set(commit ${CMAKE_MATCH_1})
      set(time ${CMAKE_MATCH_2})
      set(day ${CMAKE_MATCH_4}-${CMAKE_MATCH_5}-${CMAKE_MATCH_6})
      set(version ${release}+git${CMAKE_MATCH_3}.${commit})
      # A new commit or a checkout of another moves HEAD or the branch it names.
      execute_process(COMMAND ${git} symbolic-ref -q HEAD OUTPUT_VARIABLE branch
                      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      foreach(ref HEAD packed-refs ${branch})
        execute_process(COMMAND ${git} rev-parse --path-format=absolute --git-path ${ref}
                        OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        if(path AND EXISTS ${path})
          list(APPEND inputs ${path})
        endif()
      endforeach()
    else()
      set(date "")
    endif()
  endif()

  set(WAVEDEMO_RELEASE ${release} PARENT_SCOPE)
  set(WAVEDEMO_VERSION ${version} PARENT_SCOPE)
  set(WAVEDEMO_COMMIT "${commit}" PARENT_SCOPE)
  set(WAVEDEMO_COMMIT_TIME "${time}" PARENT_SCOPE)
  set(WAVEDEMO_COMMIT_DAY "${day}" PARENT_SCOPE)
  set(WAVEDEMO_COMMIT_DATE "${date}" PARENT_SCOPE)
  set(WAVEDEMO_VERSION_INPUTS ${inputs} PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=DIR -P ${CMAKE_CURRENT_LIST_FILE}")
  endif()
  wavedemo_version(${SOURCE_DIR})
  foreach(name RELEASE VERSION COMMIT COMMIT_TIME COMMIT_DAY COMMIT_DATE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "WAVEDEMO_${name}=${WAVEDEMO_${name}}")
  endforeach()
endif()
