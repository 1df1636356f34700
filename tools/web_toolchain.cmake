# Toolchain of the web build: Debian's emscripten, plus the libraries that tools/web_deps.sh
# builds into FOVEA_WEB_PREFIX (searched like the emscripten sysroot, never the host's /usr).
if(NOT FOVEA_WEB_PREFIX)
  set(FOVEA_WEB_PREFIX "$ENV{FOVEA_WEB_PREFIX}")
endif()
# try_compile projects read this file again; hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES FOVEA_WEB_PREFIX)

execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE _fovea_em_root
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE _fovea_em_rc)
if(NOT _fovea_em_rc EQUAL 0 OR NOT EXISTS "${_fovea_em_root}/cmake/Modules/Platform/Emscripten.cmake")
  set(_fovea_em_root /usr/share/emscripten)
endif()
include("${_fovea_em_root}/cmake/Modules/Platform/Emscripten.cmake")

if(FOVEA_WEB_PREFIX)
  list(PREPEND CMAKE_FIND_ROOT_PATH "${FOVEA_WEB_PREFIX}")
endif()

# C++ exceptions are used by the app (and by nlohmann-json); wasm builds leave them off otherwise.
set(CMAKE_C_FLAGS_INIT "-fexceptions")
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions")

# emcc runs JavaScript tools with node, which finds Debian's modules only through NODE_PATH.
foreach(lang C CXX)
  set(CMAKE_${lang}_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
  set(CMAKE_${lang}_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
endforeach()
