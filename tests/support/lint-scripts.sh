#!/usr/bin/env bash
# Runs shellcheck over every shell script of the repository: the *.sh files and the files whose
# first line names bash or sh, outside the build folders (build*/, out/) and .git.
#
#   lint-scripts.sh REPOSITORY
#
# The settings come from the repository's .shellcheckrc (sourced files are followed).
set -euo pipefail
cd "$1"

scripts=()
while IFS= read -r -d '' f; do
  if [[ $f == *.sh ]] || head -n1 "$f" | grep -Eq '^#!.*[/ ](ba)?sh( |$)'; then
    scripts+=("$f")
  fi
done < <(find . \( -path './build*' -o -path ./out -o -path ./.git \) -prune -o -type f -print0 | sort -z)

echo "shellcheck $(shellcheck --version | sed -n 's/^version: //p') on ${#scripts[@]} scripts:" \
     "${scripts[*]}"
shellcheck "${scripts[@]}"
