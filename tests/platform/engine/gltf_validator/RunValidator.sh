#!/usr/bin/env bash
# The glTF validator's test: runs ValidateSampleMeshes.js when Node.js and
# the validator (npm package gltf-validator, which the test command
# installs) are there. Without them the test is skipped on a developer's
# machine (exit 77) and fails in CI (CI=true), where it must run.
#   RunValidator.sh <validator module folder> <content folder>
set -u
module=$1
content=$2
missing=""
command -v node >/dev/null 2>&1 || missing="Node.js (node) is not installed"
[ -n "$missing" ] || [ -f "$module/package.json" ] || missing="the glTF validator is not installed in $module"
if [ -n "$missing" ]; then
  echo "glTF validator not run: $missing (bash tools/dev.sh test installs it)"
  [ "${CI:-}" = true ] && exit 1
  exit 77
fi
exec node "$(dirname "$0")/ValidateSampleMeshes.js" "$module" "$content"
