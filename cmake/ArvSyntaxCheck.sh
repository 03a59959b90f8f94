#!/bin/sh
# Compiler launcher for targets that are only checked to compile: the command
# carries -fsyntax-only, which writes no object, so the empty object the build
# expects is left in its place (else every build would run the check again).
# Usage: ArvSyntaxCheck.sh [launcher] <compiler> <arguments...>
"$@" || exit
while [ $# -gt 1 ]; do
  if [ "$1" = -o ]; then
    : >"$2"
    exit 0
  fi
  shift
done
