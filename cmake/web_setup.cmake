# Settings of the WebAssembly build (emcmake cmake): libopenmpt compiled for
# it from Debian's source package, and the compiler and linker settings every
# WebAssembly target shares. Included before the show's library is made.

# emcc's JavaScript optimiser runs under Node.js and needs Debian's modules
# (acorn); the preinstalled Node.js does not look in their folder by itself.
set(WEB_NODE_PATH /usr/share/nodejs)
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=${WEB_NODE_PATH}")

# libopenmpt 0.6.9, the version the native build links, built once into this
# build folder (the script returns at once when it is there).
set(WEB_LIBOPENMPT_PREFIX ${CMAKE_BINARY_DIR}/libopenmpt/install)
execute_process(
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/build-libopenmpt-wasm.sh ${CMAKE_BINARY_DIR}
  RESULT_VARIABLE WEB_LIBOPENMPT_RESULT)
if(NOT WEB_LIBOPENMPT_RESULT EQUAL 0)
  message(FATAL_ERROR "building libopenmpt for WebAssembly failed (scripts/build-libopenmpt-wasm.sh)")
endif()
# Named as the native build's pkg-config target, so the show links one name.
add_library(PkgConfig::OPENMPT STATIC IMPORTED)
set_target_properties(PkgConfig::OPENMPT PROPERTIES
  IMPORTED_LOCATION ${WEB_LIBOPENMPT_PREFIX}/lib/libopenmpt.a
  INTERFACE_INCLUDE_DIRECTORIES ${WEB_LIBOPENMPT_PREFIX}/include)

# The show ends early by throwing, and libopenmpt reports a damaged module by
# throwing: exceptions must be caught. The packaged system libraries offer
# the JavaScript-based kind only.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
