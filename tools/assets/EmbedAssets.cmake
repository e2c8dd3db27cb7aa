# Asset tables compiled into the program, and the page build they come from.
include_guard(GLOBAL)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TESSOR_BROTLI REQUIRED IMPORTED_TARGET GLOBAL libbrotlienc libbrotlidec)

# Brotli quality of the stored streams (0-11).
set(TESSOR_ASSET_QUALITY 11 CACHE STRING "Brotli quality of the embedded assets")

# tessor_embed_assets(<library> DIRECTORY <folder> FUNCTION <name> [DEPENDS <files...>])
# A static library defining `const tessor::config::AssetTable& <name>()` over
# every file under <folder>. DEPENDS names what changes the folder's content.
function(tessor_embed_assets library)
  cmake_parse_arguments(ARG "" "DIRECTORY;FUNCTION" "DEPENDS" ${ARGN})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${library}.cpp)
  add_custom_command(
    OUTPUT ${source}
    COMMAND tessor_asset_packer ${ARG_DIRECTORY} ${source} ${ARG_FUNCTION} ${TESSOR_ASSET_QUALITY}
    DEPENDS tessor_asset_packer ${ARG_DEPENDS}
    COMMENT "Packing ${ARG_DIRECTORY} into ${library}"
    VERBATIM)
  add_library(${library} STATIC ${source})
  target_include_directories(${library} PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# tessor_build_page(<folder variable> <stamp variable>)
# Builds the page (`npm run build` in ui/) into the build tree; sets the two
# variables to the output folder and the stamp that marks a finished build.
function(tessor_build_page folder_var stamp_var)
  if(NOT TESSOR_NPM OR NOT TESSOR_NODE)
    message(FATAL_ERROR "node and npm are needed to build the page: run ./tools/install-deps.sh first")
  endif()
  set(ui ${PROJECT_SOURCE_DIR}/ui)
  set(folder ${CMAKE_BINARY_DIR}/page/dist)
  set(stamp ${CMAKE_BINARY_DIR}/page/built.stamp)
  file(GLOB_RECURSE page_inputs CONFIGURE_DEPENDS ${ui}/src/* ${ui}/public/*)
  list(APPEND page_inputs ${ui}/index.html ${ui}/package.json ${ui}/package-lock.json ${ui}/vite.config.ts
       ${ui}/tsconfig.json)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DUI_DIR=${ui} -DOUT_DIR=${folder} -DNPM=${TESSOR_NPM} -DNODE=${TESSOR_NODE}
            -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/tools/assets/build_page.cmake
    DEPENDS ${page_inputs} ${PROJECT_SOURCE_DIR}/tools/assets/build_page.cmake
    COMMENT "Building the page (npm run build in ui/)"
    USES_TERMINAL
    VERBATIM)
  set(${folder_var} ${folder} PARENT_SCOPE)
  set(${stamp_var} ${stamp} PARENT_SCOPE)
endfunction()
