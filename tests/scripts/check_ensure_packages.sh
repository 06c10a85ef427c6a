#!/usr/bin/env bash
# ensure_packages, as ./test, ./bench and ./package run it (set -euo
# pipefail): nothing is installed when every package is there, and the
# missing ones are installed, and only they, when some are not. apt-get is
# replaced by a function that notes its calls.
set -euo pipefail
source "$(dirname "$0")/../../scripts/common.sh"

calls=""
apt-get() { calls+="apt-get $*;"; }
sudo() { "$@"; }

ensure_packages bash coreutils >/dev/null
if [ -n "$calls" ]; then
    echo "installed packages that are there: $calls" >&2
    exit 1
fi

ensure_packages bash corvane-no-such-package coreutils >/dev/null
expected="apt-get update;apt-get install -y --no-install-recommends corvane-no-such-package;"
if [ "$calls" != "$expected" ]; then
    echo "expected: $expected" >&2
    echo "got:      $calls" >&2
    exit 1
fi
echo "ensure_packages asks for what is missing and nothing else"
