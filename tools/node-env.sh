# shellcheck shell=bash
# Sourced by the scripts that run node or npm. When tools/install-deps.sh has
# installed the project's own Node.js (because the system's is missing or too
# old), its node, npm and npx come first on PATH; otherwise PATH is left as it is.
tessor_node_bin="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/node/node_modules/.bin"
if [ -x "$tessor_node_bin/node" ]; then
  case ":$PATH:" in
    *":$tessor_node_bin:"*) ;;
    *) export PATH="$tessor_node_bin:$PATH" ;;
  esac
fi
unset tessor_node_bin
