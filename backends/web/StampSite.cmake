# Stamps a built web site with its version: the SHA-256 of every file the game needs, and from
# them one version id. Writes build.json (version, and each file's name, size and hash: the page
# shows its loading progress against these sizes) and sw.js (the offline worker for exactly these
# files). Identical files give the identical version, so rebuilding without changes keeps the
# installed copy.
#
#   cmake -DSITE=DIR -DWORKER=sw.js.template -P StampSite.cmake
if(NOT SITE OR NOT WORKER)
  message(FATAL_ERROR "usage: cmake -DSITE=DIR -DWORKER=FILE -P StampSite.cmake")
endif()
set(names index.html manifest.json quillstroke.js quillstroke.wasm quillstroke.data
          icon-192.png icon-512.png icon-maskable-512.png)
set(entries "")
set(all "")
foreach(name IN LISTS names)
  if(NOT EXISTS ${SITE}/${name})
    message(FATAL_ERROR "StampSite: ${SITE}/${name} is missing")
  endif()
  file(SHA256 ${SITE}/${name} hash)
  file(SIZE ${SITE}/${name} size)
  list(APPEND entries "{\"name\": \"${name}\", \"size\": ${size}, \"sha256\": \"${hash}\"}")
  string(APPEND all "${name} ${hash}\n")
endforeach()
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
