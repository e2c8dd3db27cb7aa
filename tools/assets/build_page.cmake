# cmake -DUI_DIR=... -DOUT_DIR=... -DNPM=... -DNODE=... -DSTAMP=... -P build_page.cmake
# Builds the page into OUT_DIR, outside the source tree, and touches STAMP.
# NODE's folder goes first on PATH: npm and the page's tools start `node` by
# name, and must get the one the build was configured with.
if(NOT EXISTS "${UI_DIR}/node_modules")
  message(FATAL_ERROR
    "The page's packages are not installed: ${UI_DIR}/node_modules is missing.\n"
    "Run ./tools/install-deps.sh (or `npm ci` in ui/), then build again.")
endif()
get_filename_component(node_dir "${NODE}" DIRECTORY)
set(ENV{PATH} "${node_dir}:$ENV{PATH}")
execute_process(
  COMMAND "${NPM}" run build -- --outDir "${OUT_DIR}" --emptyOutDir
  WORKING_DIRECTORY "${UI_DIR}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "`npm run build` failed in ${UI_DIR} (status ${status})")
endif()
if(NOT EXISTS "${OUT_DIR}/index.html")
  message(FATAL_ERROR "The page build left no index.html in ${OUT_DIR}")
endif()
file(TOUCH "${STAMP}")
