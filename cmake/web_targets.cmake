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
add_executable(demo-capture ${CMAKE_SOURCE_DIR}/tools/capture/main.cpp
                            ${CMAKE_SOURCE_DIR}/src/platform/web/node_isatty.cpp)
target_link_libraries(demo-capture PRIVATE capture_lib)
target_link_options(demo-capture PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB)

# The show for the browser: demo.js, demo.wasm and demo.data (the show folder: zumtrack.xm and gfx/, read through the same DOS
# paths as everywhere else). WEB_SHOW_DIR is a native build's show folder,
# where the generator wrote them. Asyncify lets the show's blocking waits
# yield to the browser. The page is src/platform/web/index.html, its sound
# audio.js and audio-worklet.js beside it.
set(WEB_SHOW_DIR "" CACHE PATH "the show folder of a native build (zumtrack.xm, gfx/)")
if(WEB_SHOW_DIR)
  add_library(machine_web STATIC ${CMAKE_SOURCE_DIR}/src/platform/web/web_machine.cpp
                                 ${CMAKE_SOURCE_DIR}/src/platform/web/web_keys.cpp
                                 ${CMAKE_SOURCE_DIR}/src/platform/web/web_audio_output.cpp
                                 ${CMAKE_SOURCE_DIR}/src/platform/web/web_audio_clock.cpp)
  target_link_libraries(machine_web PUBLIC show)
  add_executable(demo ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp)
  target_link_libraries(demo PRIVATE machine_web)
  # Linked again when the generator has written the show's files anew.
  set_target_properties(demo PROPERTIES LINK_DEPENDS ${WEB_SHOW_DIR}/.assets-stamp)
  target_link_options(demo PRIVATE
    -sENVIRONMENT=web -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
    -sEXPORTED_RUNTIME_METHODS=[allocateUTF8,UTF8ToString]
    # libopenmpt never waits, so none of it needs Asyncify's instrumentation:
    # without it the WebAssembly is a quarter smaller (make web-bench).
    -sASYNCIFY_REMOVE=[*OpenMPT*,*openmpt*]
    "SHELL:--preload-file ${WEB_SHOW_DIR}/zumtrack.xm@/zumtrack.xm"
    "SHELL:--preload-file ${WEB_SHOW_DIR}/gfx@/gfx")
endif()
