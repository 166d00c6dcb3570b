# Targets of the WebAssembly build: the capture tool for Node.js, which plays
# the show on the virtual machine with the real file system, so its trace and
# sound can be compared with the native tool's.

file(GLOB_RECURSE WEB_CAPTURE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/capture/*.cpp)
list(FILTER WEB_CAPTURE_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(capture_lib STATIC ${WEB_CAPTURE_SOURCES})
target_include_directories(capture_lib PUBLIC ${CMAKE_SOURCE_DIR}/tools/capture)
target_link_libraries(capture_lib PUBLIC show)

# demo-capture.js: one file (the WebAssembly inside it), so Node.js never
# fetches the .wasm by a path, which its global fetch cannot do. Run it as
# `node demo-capture.js ...` in the show folder.
add_executable(demo-capture ${CMAKE_SOURCE_DIR}/tools/capture/main.cpp)
target_link_libraries(demo-capture PRIVATE capture_lib)
target_link_options(demo-capture PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)
