# shellcheck shell=bash
# What the scripts share. Sourcing it sets:
#
#   root   the repository
#   me     the script's name (run, test, ...), which starts its messages
#
# Each script's opening comment, from its "usage:" line on, is its help: --help prints it.
#
#   show_help             prints the help (standard output)
#   usage_error MESSAGE   prints "me: MESSAGE" and the usage line(s) to standard error; status 2
#   no_arguments "$@"     for a script that takes none: -h/--help prints the help (status 0),
#                         anything else is refused with the usage
#   check_jobs            sets jobs, the parallel jobs of builds and tests: JOBS from the
#                         environment, or every core; refuses anything but a whole number above 0
#   await_window PID      on a desktop: waits up to 15 s, while process PID runs, for the
#                         programs' mapped window (caption "varnel") and prints its id; status 1
#                         when PID ended first, 2 when no window came in time
#   refuse_sudo           refuses to run through sudo: build/ and out/ would belong to root in a
#                         tree that is not root's (CI, which runs as root, is the exception). The
#                         scripts ask for sudo themselves, only to install packages.
#
# A script does its checks before it installs or builds anything.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
me=$(basename "$0")

show_help() {
  sed -n '/^# usage:/,${/^#/!q; s/^# \{0,1\}//; p}' "$0"
}

# The usage line(s): the help up to its first blank line.
usage() {
  sed -n '/^# usage:/,${/^#$/q; /^#/!q; s/^# \{0,1\}//; p}' "$0"
}

usage_error() {
  echo "$me: $*" >&2
  usage >&2
  exit 2
}

no_arguments() {
  case ${1-} in
    -h | --help) show_help; exit 0 ;;
  esac
  (($# == 0)) || usage_error "unknown argument '$1'"
}

check_jobs() {
  jobs=${JOBS:-$(nproc)}
  if [[ ! $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "$me: JOBS must be a whole number of jobs above 0, not '$jobs'" >&2
    exit 2
  fi
}

refuse_sudo() {
  if [[ $(id -u) == 0 && -n ${SUDO_USER:-} && -z ${CI:-} && $(stat -c %u "$root") != 0 ]]; then
    echo "$me: do not run it with sudo: build/ and out/ would belong to root. Run it as" \
         "$SUDO_USER; it asks for sudo itself when it installs packages." >&2
    exit 2
  fi
}

# The mapped window only: SDL first makes a window with the caption, which it replaces by another
# when the OpenGL visual differs from the screen's default.
await_window() {
  local pid=$1 wid deadline=$((SECONDS + 15))
  while ((SECONDS < deadline)); do
    kill -0 "$pid" 2>/dev/null || return 1
    wid=$(xdotool search --onlyvisible --name '^varnel$' 2>/dev/null | head -n1) || true
    if [[ -n $wid ]]; then
      echo "$wid"
      return 0
    fi
    sleep 0.1
  done
  return 2
}
