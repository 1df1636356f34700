# The web build's `fovea`: fovea.js, fovea.wasm and fovea.data (what the first frame needs)
# beside files/ (the rest), our own index.html, the web manifest, the icons and the service
# worker, all in the build folder.
if(NOT FOVEA_HAVE_SDL)
  message(FATAL_ERROR "The web build needs SDL2, SDL2_ttf, SDL2_image and SDL2_mixer for wasm: run tools/web_build.sh")
endif()

# The assets as a phone downloads them: the large pictures as JPEG (tools/web_assets.sh).
set(FOVEA_WEB_ASSETS ${CMAKE_BINARY_DIR}/web-assets)
add_custom_target(fovea_web_assets ALL
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/web_assets.sh ${FOVEA_ASSETS_OUT} ${FOVEA_WEB_ASSETS}
  COMMENT "Preparing the assets of the web build"
  VERBATIM)
add_dependencies(fovea_web_assets fovea_assets)

# The assets split by when the app needs them (tools/web_packs.py): web-boot/ (the fonts and the
# splash, packed into fovea.data), files/app.pack and the pictures as plain files under files/.
# Debian's python, whose fonttools module cuts the fonts down.
set(FOVEA_WEB_BOOT ${CMAKE_BINARY_DIR}/web-boot)
add_custom_target(fovea_web_packs ALL
  COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/tools/web_packs.py ${FOVEA_WEB_ASSETS} ${CMAKE_SOURCE_DIR} ${FOVEA_WEB_BOOT} ${CMAKE_BINARY_DIR}
  COMMENT "Splitting the web build's assets into the boot data, the app pack and the pictures"
  VERBATIM)
add_dependencies(fovea_web_packs fovea_web_assets)

add_executable(fovea ${CMAKE_SOURCE_DIR}/src/app/web_main.cpp ${CMAKE_SOURCE_DIR}/src/app/window_commands.cpp)
target_compile_options(fovea PRIVATE ${FOVEA_WARNINGS})
target_link_libraries(fovea PRIVATE fovea_sdl)
add_dependencies(fovea fovea_web_packs)
# Built for size, across our code at link time: a phone downloads and compiles every byte before
# its first frame (-Os also runs Binaryen's wasm-opt at link).
foreach(target fovea_core fovea_sdl fovea)
  target_compile_options(${target} PRIVATE -Os -flto)
endforeach()
target_link_options(fovea PRIVATE
  -Os -flto
  "SHELL:--preload-file ${FOVEA_WEB_BOOT}@/assets"
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_fovea_automation,_fovea_file_chosen
  # FS: the page's scripts read what the app writes to its in-memory files (screenshots).
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  # SDL's audio resumes the page's AudioContext at the first tap (browsers start it suspended).
  # The names start with "$", which the generators would escape: they go through a file.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web_library_funcs.json")
file(WRITE ${CMAKE_BINARY_DIR}/web_library_funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")

# The page around it, at every build (web/ may change without a relink); the service worker's
# cache is named after a hash of what it serves.
add_custom_target(fovea_web_page ALL
  COMMAND bash ${CMAKE_SOURCE_DIR}/tools/web_page.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}
  COMMENT "Writing the page, manifest, icons and service worker"
  VERBATIM)
add_dependencies(fovea_web_page fovea)
