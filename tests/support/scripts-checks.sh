#!/usr/bin/env bash
# The scripts' own checks of their arguments and environment, one case per line of the table below:
#
#   scripts-checks.sh REPOSITORY
#
# Each case runs a script in a clean environment (only PATH and HOME set, so that the caller's
# JOBS, CI or SUDO_USER do not count) up to its check, and compares the exit status and what it
# prints. The scripts run from a copy of scripts/ whose install-deps is a stand-in that says
# "reached install-deps" and fails, with stand-ins for cmake, apt-get, sudo and sox first on PATH:
# a check that comes after the install or the build shows as "reached ..." instead of its message,
# and nothing is installed, built or made.
set -euo pipefail
repo=$1

work=$(mktemp -d "${TMPDIR:-/tmp}/scripts-checks.XXXXXX")
trap 'rm -rf "$work"' EXIT

stubs=$work/bin
mkdir -p "$stubs"
for cmd in cmake apt-get sudo sox; do
  printf '#!/bin/sh\necho "reached %s" >&2\nexit 1\n' "$cmd" >"$stubs/$cmd"
  chmod +x "$stubs/$cmd"
done

# own: a copy of the repository's scripts, owned by whoever runs the test.
own=$work/own
mkdir -p "$own"
cp -R "$repo/scripts" "$own/"
printf '#!/bin/sh\necho "reached install-deps" >&2\nexit 1\n' >"$own/scripts/install-deps"

# other: a tree that is not root's. Run as root, a copy given to another user; run as anyone
# else, the own copy, with an id on PATH that answers 0 to -u, as it does under sudo.
if [[ $(id -u) == 0 ]]; then
  other=$work/other
  mkdir -p "$other"
  cp -R "$own/scripts" "$other/"
  chown -R 65534:65534 "$other"
  sudo_path=$stubs:$PATH
else
  other=$own
  mkdir -p "$work/sudo-bin"
  real_id=$(command -v id)
  cat >"$work/sudo-bin/id" <<ID
#!/bin/sh
if [ "\$1" = -u ]; then echo 0; else exec $real_id "\$@"; fi
ID
  chmod +x "$work/sudo-bin/id"
  sudo_path=$work/sudo-bin:$stubs:$PATH
fi

# TREE: own (the copy), other (not root's, as if run through sudo), root (root's own tree, as
# if run through sudo: only when the test runs as root), repo (the repository itself: for the
# real install-deps, whose stand-in the copies hold).
# STATUS: the exit status. STREAM: out or err, where the text must appear. TEXT: a pattern that
# must match within the stream (* stands for anything). COMMAND: settings, then the script.
failures=0
cases=0
trim() { local s=$1; s=${s#"${s%%[! ]*}"}; printf '%s' "${s%"${s##*[! ]}"}"; }
while IFS='|' read -r tree status stream text command; do
  tree=$(trim "$tree")
  [[ -z $tree || $tree == \#* ]] && continue
  status=$(trim "$status")
  stream=$(trim "$stream")
  text=$(trim "$text")
  command=$(trim "$command")
  read -ra words <<<"$command"
  path=$stubs:$PATH
  case $tree in
    own) dir=$own ;;
    other) dir=$other; path=$sudo_path ;;
    root)
      if [[ $(id -u) != 0 ]]; then
        echo "skipped (needs root): $command"
        continue
      fi
      dir=$own ;;
    repo) dir=$repo ;;
  esac
  cases=$((cases + 1))
  # The settings go to env, the script is found in the tree.
  settings=()
  while [[ ${words[0]} == *=* ]]; do
    settings+=("${words[0]}")
    words=("${words[@]:1}")
  done
  got=0
  (cd "$work" && env -i "PATH=$path" "HOME=$work" "${settings[@]}" "$dir/${words[0]}" "${words[@]:1}" \
     >"$work/out" 2>"$work/err" </dev/null) || got=$?
  printed=$(cat "$work/$stream")
  # shellcheck disable=SC2053 # TEXT is a pattern
  if [[ $got == "$status" && $printed == *$text* ]]; then
    echo "ok: $command: status $got, $stream has \"$text\""
  else
    failures=$((failures + 1))
    echo "FAIL: $command (tree: $tree): expected status $status and \"$text\" on $stream; got $got"
    echo "--- standard output:"
    cat "$work/out"
    echo "--- standard error:"
    cat "$work/err"
  fi
done <<'TABLE'
# tree | status | stream | text                                                          | command
own   | 2 | err | run: no program given*usage: scripts/run PROGRAM                         | scripts/run
own   | 2 | err | run: unknown program 'foo'*usage: scripts/run PROGRAM                     | scripts/run foo
own   | 2 | err | run: one program at a time*usage: scripts/run PROGRAM                     | scripts/run varnel tessom
own   | 2 | err | run: unknown option '--fast'*usage: scripts/run PROGRAM                   | scripts/run --fast
own   | 0 | out | usage: scripts/run PROGRAM*Installs what is missing                       | scripts/run --help
own   | 0 | out | usage: scripts/run PROGRAM                                                | scripts/run -h
own   | 2 | err | run: JOBS must be a whole number of jobs above 0, not '0'                 | JOBS=0 scripts/run varnel
own   | 2 | err | run: JOBS must be a whole number of jobs above 0, not 'abc'               | JOBS=abc scripts/run varnel
own   | 1 | err | reached install-deps                                                      | JOBS=3 scripts/run varnelSteady
own   | 2 | err | run: cannot open display ':7919' (DISPLAY)*env -u DISPLAY scripts/run tessom | DISPLAY=:7919 scripts/run tessom
own   | 0 | out | usage: scripts/test*Installs what is missing, builds, and runs every test | scripts/test --help
own   | 0 | out | usage: scripts/test                                                       | scripts/test -h
own   | 2 | err | test: unknown argument '--fast'*usage: scripts/test                       | scripts/test --fast
own   | 2 | err | test: unknown argument 'unit'*usage: scripts/test                         | scripts/test unit
own   | 2 | err | test: JOBS must be a whole number of jobs above 0, not '0'                | JOBS=0 scripts/test
own   | 2 | err | test: JOBS must be a whole number of jobs above 0, not 'abc'              | JOBS=abc scripts/test
own   | 2 | err | test: JOBS must be a whole number of jobs above 0, not '-1'               | JOBS=-1 scripts/test
own   | 1 | err | reached install-deps                                                      | JOBS=4 scripts/test
own   | 0 | out | usage: scripts/bench*Builds every benchmark                               | scripts/bench --help
own   | 2 | err | bench: unknown argument '-x'*usage: scripts/bench                         | scripts/bench -x
own   | 2 | err | bench: JOBS must be a whole number of jobs above 0, not 'abc'             | JOBS=abc scripts/bench
own   | 2 | err | bench: BENCH_REPETITIONS must be a whole number above 0, not '0'          | BENCH_REPETITIONS=0 scripts/bench
own   | 2 | err | bench: BENCH_REPETITIONS must be a whole number above 0, not 'many'       | BENCH_REPETITIONS=many scripts/bench
own   | 1 | err | reached install-deps                                                      | BENCH_REPETITIONS=3 scripts/bench
own   | 0 | out | usage: scripts/make-sounds*Makes the 17 looping sounds                    | scripts/make-sounds --help
own   | 2 | err | make-sounds: unknown option '--loud'*usage: scripts/make-sounds           | scripts/make-sounds --loud
own   | 2 | err | make-sounds: one folder at most*usage: scripts/make-sounds                | scripts/make-sounds a b
own   | 1 | err | reached sox                                                               | scripts/make-sounds
own   | 0 | out | usage: scripts/measure-gaps*Measures how often                           | scripts/measure-gaps --help
own   | 2 | err | measure-gaps: no program given*usage: scripts/measure-gaps                | scripts/measure-gaps
own   | 2 | err | measure-gaps: unknown program or option 'foo'                             | scripts/measure-gaps foo
own   | 2 | err | measure-gaps: '0' is not a whole number above 0                           | scripts/measure-gaps --runs 0 tessom
own   | 2 | err | measure-gaps: --busy needs a number                                       | scripts/measure-gaps tessom --busy
own   | 2 | err | measure-gaps: JOBS must be a whole number of jobs above 0, not 'abc'      | JOBS=abc scripts/measure-gaps tessom
own   | 1 | err | reached install-deps                                                      | scripts/measure-gaps --busy 0 varnel
own   | 1 | err | reached install-deps                                                      | scripts/measure-gaps control tessom
own   | 0 | out | usage: scripts/lib/with-desktop --feeder TONEFEED                         | scripts/lib/with-desktop --help
own   | 2 | err | with-desktop: unknown option '--fast'*usage: scripts/lib/with-desktop     | scripts/lib/with-desktop --fast -- true
own   | 2 | err | with-desktop: no command given*usage: scripts/lib/with-desktop            | scripts/lib/with-desktop --no-mic
own   | 2 | err | with-desktop: --tone needs a value                                        | scripts/lib/with-desktop --tone
# with-desktop's tone and glide: what tonefeed would misread is refused with the usage line; a
# valid value passes on to the next check, the feeder (not given here).
own   | 2 | err | with-desktop: --tone takes a frequency*not 'abc'*usage: scripts/lib/with-desktop   | scripts/lib/with-desktop --tone abc -- true
own   | 2 | err | with-desktop: --tone takes a frequency*not '0'*usage: scripts/lib/with-desktop     | scripts/lib/with-desktop --tone 0 -- true
own   | 2 | err | with-desktop: --tone takes a frequency*not '-440'*usage: scripts/lib/with-desktop  | scripts/lib/with-desktop --tone -440 -- true
own   | 2 | err | with-desktop: --tone takes a frequency*not '22050'*usage: scripts/lib/with-desktop | scripts/lib/with-desktop --tone 22050 -- true
own   | 2 | err | with-desktop: --tone takes a frequency*not '440Hz'*usage: scripts/lib/with-desktop | scripts/lib/with-desktop --tone 440Hz -- true
own   | 2 | err | with-desktop: --tone takes a frequency*not '1e400'*usage: scripts/lib/with-desktop | scripts/lib/with-desktop --tone 1e400 -- true
own   | 2 | err | with-desktop: no tone feeder                                              | scripts/lib/with-desktop --tone 440 -- true
own   | 2 | err | with-desktop: no tone feeder                                              | scripts/lib/with-desktop --tone 22049.5 -- true
own   | 2 | err | with-desktop: no tone feeder                                              | scripts/lib/with-desktop --tone .5 -- true
own   | 2 | err | with-desktop: no tone feeder                                              | scripts/lib/with-desktop --tone 4.4e2 -- true
own   | 2 | err | with-desktop: --glide takes LO:HI:SECS*not '0:0:0'*usage: scripts/lib/with-desktop        | scripts/lib/with-desktop --glide 0:0:0 -- true
own   | 2 | err | with-desktop: --glide takes LO:HI:SECS*not '200:1000:0'*usage: scripts/lib/with-desktop   | scripts/lib/with-desktop --glide 200:1000:0 -- true
own   | 2 | err | with-desktop: --glide takes LO:HI:SECS*not '0:1000:4'*usage: scripts/lib/with-desktop     | scripts/lib/with-desktop --glide 0:1000:4 -- true
own   | 2 | err | with-desktop: --glide takes LO:HI:SECS*not '200:-1000:4'*usage: scripts/lib/with-desktop  | scripts/lib/with-desktop --glide 200:-1000:4 -- true
own   | 2 | err | with-desktop: --glide takes LO:HI:SECS*not '200:22050:4'*usage: scripts/lib/with-desktop  | scripts/lib/with-desktop --glide 200:22050:4 -- true
own   | 2 | err | with-desktop: --glide takes LO:HI:SECS*not '200:1000'*usage: scripts/lib/with-desktop     | scripts/lib/with-desktop --glide 200:1000 -- true
own   | 2 | err | with-desktop: --glide takes LO:HI:SECS*not '200:1000:4:1'*usage: scripts/lib/with-desktop | scripts/lib/with-desktop --glide 200:1000:4:1 -- true
own   | 2 | err | with-desktop: --glide takes LO:HI:SECS*not 'a:b:c'*usage: scripts/lib/with-desktop        | scripts/lib/with-desktop --glide a:b:c -- true
own   | 2 | err | with-desktop: no tone feeder                                              | scripts/lib/with-desktop --glide 200:1000:4 -- true
own   | 2 | err | with-desktop: no tone feeder                                              | scripts/lib/with-desktop --glide 1000:200:0.5 -- true
own   | 2 | err | with-desktop: no tone feeder                                              | scripts/lib/with-desktop --glide 440:440:1e1 -- true
repo  | 0 | out | usage: scripts/install-deps*Installs every Debian package                 | scripts/install-deps --help
repo  | 2 | err | install-deps: unknown argument '--all'*usage: scripts/install-deps        | scripts/install-deps --all
other | 2 | err | run: do not run it with sudo*Run it as alice                              | SUDO_USER=alice scripts/run varnel
other | 2 | err | test: do not run it with sudo*Run it as alice                             | SUDO_USER=alice scripts/test
other | 2 | err | bench: do not run it with sudo*Run it as alice                            | SUDO_USER=alice scripts/bench
other | 2 | err | measure-gaps: do not run it with sudo*Run it as alice                     | SUDO_USER=alice scripts/measure-gaps tessom
other | 1 | err | reached install-deps                                                      | SUDO_USER=alice CI=true scripts/test
root  | 1 | err | reached install-deps                                                      | SUDO_USER=alice scripts/test
TABLE

echo "$cases cases, $failures failed"
((failures == 0))
