# The C libraries of the web build (built by tools/web_deps.sh into FOVEA_WEB_PREFIX), found
# under the names the desktop build uses.

# SDL2_image decodes PNG and JPEG with its own stb code, but its package file still asks for
# the libpng and libjpeg targets: empty ones satisfy it.
foreach(lib PNG::PNG JPEG::JPEG)
  if(NOT TARGET ${lib})
    add_library(${lib} INTERFACE IMPORTED)
  endif()
endforeach()

find_package(SDL2 REQUIRED)
find_package(Freetype REQUIRED)
find_package(SDL2_ttf REQUIRED)
find_package(SDL2_image REQUIRED)
find_package(SDL2_mixer REQUIRED)

# Static-only builds name their targets <name>-static.
foreach(pkg SDL2_ttf SDL2_image SDL2_mixer)
  if(NOT TARGET ${pkg}::${pkg})
    add_library(${pkg}::${pkg} INTERFACE IMPORTED)
    set_target_properties(${pkg}::${pkg} PROPERTIES INTERFACE_LINK_LIBRARIES ${pkg}::${pkg}-static)
  endif()
endforeach()
