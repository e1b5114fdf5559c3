# What the scripts share, sourced with root (the repository) and me (the script's name) set.
#
#   jobs   the parallel jobs of builds and tests: JOBS from the environment, or every core
#
# Run through sudo, a script would leave build/ and out/ owned by root in a tree that is not; it
# refuses, except in CI. The scripts ask for sudo themselves, only to install packages.

jobs=${JOBS:-$(nproc)}
if [[ ! $jobs =~ ^[1-9][0-9]*$ ]]; then
  echo "$me: JOBS must be a whole number of jobs above 0, not '$jobs'" >&2
  exit 2
fi

if [[ $(id -u) == 0 && -n ${SUDO_USER:-} && -z ${CI:-} && $(stat -c %u "$root") != 0 ]]; then
  echo "$me: do not run it with sudo: build/ and out/ would belong to root. Run it as" \
       "$SUDO_USER; it asks for sudo itself when it installs packages." >&2
  exit 2
fi
