# Stamps a built web site with its version: the SHA-256 of every file of the site, and from them
# one version id. Writes build.json (the version, and the name, size and hash of each file kept
# for offline play) and sw.js (the offline worker for exactly these files). Identical files give
# the identical version, so rebuilding without changes keeps the installed copy. With PAGE, the site's index.html is first written from that page, with the sizes
# of the program's files in place of @QS_SIZES@: the page checks and counts its downloads against
# them without waiting for build.json.
#
#   cmake -DSITE=DIR -DWORKER=sw.js.template [-DPAGE=index.html.template] -P StampSite.cmake
cmake_minimum_required(VERSION 3.21)
if(NOT SITE OR NOT WORKER)
  message(FATAL_ERROR "usage: cmake -DSITE=DIR -DWORKER=FILE -P StampSite.cmake")
endif()
if(PAGE)
  set(sizes "")
  foreach(name quillstroke.js quillstroke.wasm quillstroke.data)
    if(NOT EXISTS ${SITE}/${name})
      message(FATAL_ERROR "StampSite: ${SITE}/${name} is missing")
    endif()
    file(SIZE ${SITE}/${name} size)
    list(APPEND sizes "\"${name}\": ${size}")
  endforeach()
  list(JOIN sizes ", " sizes)
  file(READ ${PAGE} page)
  string(FIND "${page}" "@QS_SIZES@" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "StampSite: ${PAGE} has no @QS_SIZES@ to fill in")
  endif()
  string(REPLACE "@QS_SIZES@" "{${sizes}}" page "${page}")
  # Lines that are only a comment are for readers of the source, not for every player's download.
  string(REGEX REPLACE "\n[ \t]*//[^\n]*" "" page "${page}")
  string(REGEX REPLACE "\n[ \t]*/[*][^\n]*[*]/" "" page "${page}")
  string(REGEX REPLACE "\n[ \t]*<!--[^\n]*-->" "" page "${page}")
  file(WRITE ${SITE}/index.html.tmp "${page}")
  file(COPY_FILE ${SITE}/index.html.tmp ${SITE}/index.html ONLY_IF_DIFFERENT)
  file(REMOVE ${SITE}/index.html.tmp)
endif()
# What the game needs to start and play offline; the large icons only matter when a browser
# installs the app, which it does online, so they count towards the version but are not kept.
set(offline index.html manifest.json quillstroke.js quillstroke.wasm quillstroke.data icon-192.png privacy.html)
set(online icon-512.png icon-maskable-512.png)
set(entries "")
set(all "")
foreach(name IN LISTS offline online)
  if(NOT EXISTS ${SITE}/${name})
    message(FATAL_ERROR "StampSite: ${SITE}/${name} is missing")
  endif()
  file(SHA256 ${SITE}/${name} hash)
  file(SIZE ${SITE}/${name} size)
  if(name IN_LIST offline)
    list(APPEND entries "{\"name\": \"${name}\", \"size\": ${size}, \"sha256\": \"${hash}\"}")
  endif()
  string(APPEND all "${name} ${hash}\n")
endforeach()
# The worker's own code too: a change to it is a new build even when the game's files are not.
file(SHA256 ${WORKER} hash)
string(APPEND all "sw.js ${hash}\n")
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN entries ",\n  " joined)
set(QS_FILES "[\n  ${joined}\n]")
set(QS_VERSION ${version})
file(WRITE ${SITE}/build.json.tmp "{\"version\": \"${version}\", \"files\": ${QS_FILES}}\n")
configure_file(${WORKER} ${SITE}/sw.js.tmp @ONLY)
# Written only when changed, so an unchanged build leaves the files (and their times) alone.
file(COPY_FILE ${SITE}/build.json.tmp ${SITE}/build.json ONLY_IF_DIFFERENT)
file(COPY_FILE ${SITE}/sw.js.tmp ${SITE}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/build.json.tmp ${SITE}/sw.js.tmp)
message(STATUS "web site version ${version}")
