# The node and npm that the page build and the node-based tests run. The
# project's own (tools/node, installed by tools/install-deps.sh when the
# system's Node.js is missing or too old) comes first, then PATH.
set(TESSOR_NODE_BIN ${PROJECT_SOURCE_DIR}/tools/node/node_modules/.bin)
foreach(tool node npm)
  string(TOUPPER ${tool} name)
  if(EXISTS ${TESSOR_NODE_BIN}/${tool})
    set(TESSOR_${name} ${TESSOR_NODE_BIN}/${tool} CACHE FILEPATH "${tool} for the page build and tests" FORCE)
  else()
    # Forget a cached project-local path that install-deps has since removed.
    if(TESSOR_${name} AND NOT EXISTS "${TESSOR_${name}}")
      unset(TESSOR_${name} CACHE)
    endif()
    find_program(TESSOR_${name} ${tool})
  endif()
endforeach()
