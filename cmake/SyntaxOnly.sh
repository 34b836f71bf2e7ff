#!/bin/sh
# Compiler launcher of the header checks: the compiler stops after the syntax check, and the
# object file the build expects is left empty.
out=""
prev=""
for arg in "$@"; do
  if [ "$prev" = "-o" ]; then out=$arg; fi
  prev=$arg
done
"$@" -fsyntax-only || exit $?
: > "$out"
