#!/usr/bin/env bash
# The files by which xscreensaver and MATE run Pyrelux as a screensaver, in
# an installed tree, as those two and Debian's tools read them.
#
#   screensaver_test.sh tree ROOT PREFIX COMMANDDIR SAVERDIR DATADIR
#   screensaver_test.sh install BUILD-FOLDER PREFIX COMMANDDIR SAVERDIR DATADIR
#
# tree:    the tree installed under ROOT for PREFIX (the unpacked package,
#          with ROOT/usr); COMMANDDIR, SAVERDIR and DATADIR are the folders
#          of the command, of the screensaver link and of the data, under
#          PREFIX. Checked: xscreensaver's settings file is well-formed XML
#          that names the program, runs it with --root, has a frame-rate
#          slider on --delay and a check box for --fps, and no option the
#          program lacks; the screensaver entry passes desktop-file-validate
#          without an error or a warning, is MATE's, and starts the link by
#          its full path with --root; the link is relative and leads to the
#          command, which, started through it from another folder, answers
#          --help and starts the program in its image folder.
# install: the same, of a prefix install of BUILD-FOLDER into a scratch
#          DESTDIR.
set -euo pipefail
mode=$1
shift

work="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-saver-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# xml_string FILE EXPRESSION: the string value of an XPath expression, empty
# when it selects nothing.
xml_string() { xmllint --xpath "string($2)" "$1"; }

check_settings_file() {
    local xml=$1
    [ -f "$xml" ] || fail "no settings file $xml"
    xmllint --noout "$xml" || fail "$xml is not well-formed XML"
    local -a expectations=(
        "/screensaver/@name|pyrelux"
        "/screensaver/@_label|Pyrelux"
        "/screensaver/command/@arg|--root"
        "//number[@arg='--delay %']/@type|slider"
        "//number[@arg='--delay %']/@low|0"
        "//number[@arg='--delay %']/@high|1000000"
        "//number[@arg='--delay %']/@default|30000"
        "//number[@arg='--delay %']/@convert|invert"
        "//boolean[@arg-set='--fps']/@_label|Show frame rate"
    )
    local expectation path expected actual
    for expectation in "${expectations[@]}"; do
        path=${expectation%%|*}
        expected=${expectation#*|}
        actual="$(xml_string "$xml" "$path")"
        [ "$actual" = "$expected" ] || fail "$path in $xml is '$actual', not '$expected'"
    done
    # Every option that the dialog can add is one the program knows.
    local option
    while read -r option; do
        case "$option" in
        --root | --delay | --fps | --window-id) ;;
        *) fail "$xml gives the program an option it does not know: $option" ;;
        esac
    done < <(xmllint --xpath '//@arg | //@arg-set | //@arg-unset' "$xml" |
        sed -E 's/^ *[a-z-]+="//; s/".*$//' | awk '{ print $1 }')
    xml_string "$xml" '/screensaver/_description' | grep -q 'OpenGL demo' ||
        fail "$xml's description does not say what Pyrelux is"
}

# desktop_exec PATH: PATH as an Exec line's first word: as it is when it
# has only plain characters, else in double quotes (the test's prefixes
# hold no character that would be escaped inside them).
desktop_exec() {
    if [[ "$1" =~ ^[A-Za-z0-9/._+-]+$ ]]; then echo "$1"; else echo "\"$1\""; fi
}

check_entry() {
    local entry=$1 link_path=$2 problems status=0
    [ -f "$entry" ] || fail "no screensaver entry $entry"
    problems="$(desktop-file-validate "$entry" 2>&1)" || status=$?
    [ -z "$problems" ] || echo "desktop-file-validate: $problems"
    [ "$status" -eq 0 ] || fail "desktop-file-validate rejects $entry (status $status)"
    ! grep -qE ': (error|warning):' <<< "$problems" || fail "desktop-file-validate finds errors or warnings"
    local key expected actual
    for key in "Categories|Screensaver;" "OnlyShowIn|MATE;" \
        "Exec|$(desktop_exec "$link_path") --root" "TryExec|$link_path"; do
        expected=${key#*|}
        actual="$(sed -n "s/^${key%%|*}=//p" "$entry")"
        [ "$actual" = "$expected" ] || fail "${key%%|*}=$actual in $entry, not $expected"
    done
}

check_link() {
    local link=$1 command=$2 target
    [ -L "$link" ] || fail "$link is not a link"
    target="$(readlink "$link")"
    [[ "$target" != /* ]] || fail "$link points at the absolute $target, which misses a DESTDIR"
    [ "$(readlink -f "$link")" = "$(readlink -f "$command")" ] ||
        fail "$link leads to $(readlink -f "$link"), not the command $command"
    # From another folder, through the link: the command answers itself,
    # and it finds the program and the images, so the program starts and
    # stops only for want of a display.
    local elsewhere="$work/elsewhere" out status=0
    mkdir -p "$elsewhere"
    out="$(cd "$elsewhere" && "$link" --help 2>&1)" || fail "$link --help failed: $out"
    grep -q '^Usage: pyrelux' <<< "$out" || fail "$link --help says: $out"
    out="$(cd "$elsewhere" && env -u DISPLAY "$link" 2>&1)" || status=$?
    [ "$status" -eq 1 ] || fail "$link without a display ended with $status: $out"
    ! grep -q 'reinstall pyrelux' <<< "$out" || fail "through $link the command misses its files: $out"
    grep -q 'failed to open display' <<< "$out" || fail "through $link the program did not start: $out"
}

check_tree() {
    local root=$1 prefix=$2 commanddir=$3 saverdir=$4 datadir=$5
    local base="$root$prefix"
    check_settings_file "$base/$datadir/xscreensaver/config/pyrelux.xml"
    check_entry "$base/$datadir/applications/screensavers/pyrelux.desktop" "$prefix/$saverdir/pyrelux"
    check_link "$base/$saverdir/pyrelux" "$base/$commanddir/pyrelux"
}

check_install() {
    local build=$1 prefix=$2
    shift 2
    DESTDIR="$work/dest" cmake --install "$build" --prefix "$prefix" > "$work/install.log" ||
        { cat "$work/install.log"; fail "cmake --install failed"; }
    check_tree "$work/dest" "$prefix" "$@"
}

case "$mode" in
tree) check_tree "$@" ;;
install) check_install "$@" ;;
*) fail "unknown mode $mode" ;;
esac
echo "screensaver_test.sh $mode: passed"
