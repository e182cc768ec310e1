# Header-only libraries from Debian, reached through a folder of links that holds only them, so
# the web build does not pull in the host's C library headers.
set(QS_THIRD_PARTY ${CMAKE_BINARY_DIR}/third_party/include)
file(MAKE_DIRECTORY ${QS_THIRD_PARTY})
foreach(hdr IN ITEMS nlohmann stb)
  if(NOT EXISTS ${QS_THIRD_PARTY}/${hdr} AND EXISTS /usr/include/${hdr})
    file(CREATE_LINK /usr/include/${hdr} ${QS_THIRD_PARTY}/${hdr} SYMBOLIC)
  endif()
endforeach()
add_library(qs_json INTERFACE)
target_include_directories(qs_json SYSTEM INTERFACE ${QS_THIRD_PARTY})
