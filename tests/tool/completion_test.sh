#!/usr/bin/env bash
# The bash completion of kovra: commands, a command's options and the checks for help,
# the last asked of the kovra program given as $2. $1 is the completion script.
set -euo pipefail
source "$1"
kovra() { "$KOVRA_PROGRAM" "$@"; }
KOVRA_PROGRAM=$2

complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMPREPLY=()
    _kovra
    echo "${COMPREPLY[*]}"
}

expect() {
    if [ "$1" != "$2" ]; then
        echo "completing '$3' gave '$1', not '$2'" >&2
        exit 1
    fi
}

expect "$(complete_words kovra ch)" "check" "kovra ch"
expect "$(complete_words kovra fmt --line)" "--line-ends=crlf --line-ends=lf" "kovra fmt --line"
expect "$(complete_words kovra help bare)" "bare-word" "kovra help bare"
expect "$(complete_words kovra rep)" "report" "kovra rep"
# After -o, report completes folders only.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/site-dir" && touch "$scratch/site-file"
expect "$(cd "$scratch" && complete_words kovra report d.tbl -o site)" "site-dir" "kovra report d.tbl -o site"
