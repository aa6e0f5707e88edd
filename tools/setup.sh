#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. As root it runs
# apt-get itself; otherwise it prints the exact line to run. With "tests" it
# also brings what the end-to-end tests in real terminals under a virtual X
# server use; those tests are skipped where that set cannot be installed, so
# a failure there is a warning only.
set -euo pipefail
packages=(g++ cmake make pkg-config libgtest-dev libgmock-dev libbenchmark-dev libasound2-dev tmux procps)
x11_packages=(xvfb xterm kitty xdotool x11-utils x11-apps xfonts-base python3)

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

install() {  # packages...
  echo "setup: installing $*"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "$@"
}

mapfile -t missing < <(missing_of "${packages[@]}")
# The reports' end-to-end test reads the ADIF export back with an ADIF parser
# from npm; Debian's npm brings Node.js with it.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    install "${missing[@]}"
  else
    echo "setup: missing Debian packages. Run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

if [ "${1:-}" = tests ]; then
  mapfile -t missing < <(missing_of "${x11_packages[@]}")
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -eq 0 ]; then
      install "${missing[@]}" >/dev/null 2>&1 ||
        echo "setup: could not install ${missing[*]}; the tests in xterm and kitty are skipped"
    else
      echo "setup: the tests in xterm and kitty are skipped without: sudo apt-get install -y ${missing[*]}"
    fi
  fi
fi
exit 0
