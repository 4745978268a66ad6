#!/usr/bin/env bash
# Checks of the release's version, history and AppStream metainfo.
#
#   release_test.sh installed BUILD-FOLDER PREFIX DATAROOTDIR APP-ID SOURCE-ROOT
#   release_test.sh settings SOURCE-ROOT
#   release_test.sh version_check SOURCE-ROOT
#   release_test.sh help BUILD-FOLDER
#   release_test.sh xmllint SOURCE-ROOT
#
# installed:     the metainfo as cmake --install puts it into a DESTDIR passes
#                appstreamcli's pedantic validation without an error or a
#                warning, names its id and desktop entry, lists the
#                changelog's releases with their dates, newest first, and
#                has no homepage or screenshot when none is set.
# settings:      a configure with the homepage, screenshot and maintainer
#                set: the metainfo names the addresses, escaped, and still
#                validates; every trailer of the changelog names the
#                maintainer.
# version_check: configures of scratch copies of the sources, each with one
#                edit: the configure fails exactly when the changelog's newest
#                entry and the project's version differ, or the changelog is
#                not one; a release bumped in both places reaches the
#                package, the launcher, the manual page and the metainfo.
# help:          the launcher's --help and the manual page list the same GLUT
#                options, and both say that Esc in the first second of a run
#                does not quit.
# xmllint:       the settings check, with an xmllint that is missing, that
#                fails, and that gives its "nothing selected" status with an
#                error: each time the check fails and names xmllint.
set -euo pipefail
check=$1
shift

work="$(mktemp -d "${TMPDIR:-/tmp}/pyrelux-release-XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# validate FILE, validate_tree ROOT: appstreamcli accepts the metainfo FILE,
# or the installed tree under ROOT (where the desktop entry and the icon
# that the metainfo names must also be), and prints no error or warning;
# the notes it does print are shown.
appstream_check() {
    local command=$1 path=$2 report status=0
    report="$(appstreamcli "$command" --pedantic --no-net --no-color "$path" 2>&1)" || status=$?
    echo "$report"
    [ "$status" -eq 0 ] || fail "appstreamcli $command rejects $path (status $status)"
    ! grep -E '^(E|W):' <<< "$report" > /dev/null || fail "appstreamcli $command finds errors or warnings in $path"
}
validate() { appstream_check validate "$1"; }
validate_tree() { appstream_check validate-tree "$1"; }

# The metainfo is read with xmllint; PYRELUX_XMLLINT names another one (the
# xmllint check runs the checks with one that is missing or broken).
xmllint=${PYRELUX_XMLLINT:-xmllint}

# A fault found inside a command substitution ends the whole script, as a
# value read wrongly must not pass for one that is empty.
script_pid=$$
trap 'exit 1' USR1
fail_script() { echo "FAIL: $*" >&2; kill -USR1 "$script_pid"; exit 1; }

# xpath FILE EXPRESSION: the values EXPRESSION selects, one a line; none
# when it selects nothing (xmllint's status 10 with just that to say, the
# status it also gives a bad expression). Any other failure of xmllint
# fails the script.
xpath() {
    local out status=0 said errors
    command -v "$xmllint" > /dev/null || fail_script "$xmllint is not installed: the metainfo cannot be read"
    errors="$(mktemp "$work/xmllint-XXXXXX")"
    out="$("$xmllint" --xpath "$2" "$1" 2> "$errors")" || status=$?
    said="$(cat "$errors")"
    if [ "$status" -ne 0 ] && { [ "$status" -ne 10 ] || [ "$said" != "XPath set is empty" ]; }; then
        fail_script "$xmllint --xpath '$2' $1 failed (status $status): $said"
    fi
    [ -n "$out" ] || return 0
    sed -E 's/^ *//; s/" *$//; s/^[a-z]+="//' <<< "$out" | sed '/^$/d'
}

# changelog_releases CHANGELOG: "VERSION YYYY-MM-DD" per entry, newest
# first, as dpkg's own parser reads the changelog.
changelog_releases() {
    dpkg-parsechangelog -l "$1" --all --format rfc822 |
        while IFS= read -r line; do
            case "$line" in
            Version:*) version=${line#Version: } ;;
            Date:*) echo "$version $(date -u -d "${line#Date: }" +%F)" ;;
            esac
        done
}

metainfo_releases() {
    paste -d ' ' <(xpath "$1" '//releases/release/@version') <(xpath "$1" '//releases/release/@date')
}

check_installed() {
    local build=$1 prefix=$2 datarootdir=$3 app_id=$4 source_root=$5
    DESTDIR="$work/dest" cmake --install "$build" > "$work/install.log" ||
        { cat "$work/install.log"; fail "cmake --install failed"; }
    local metainfo="$work/dest$prefix/$datarootdir/metainfo/$app_id.metainfo.xml"
    [ -f "$metainfo" ] || fail "no $metainfo; installed: $(cd "$work/dest" && find . -name '*.xml')"
    validate "$metainfo"
    validate_tree "$work/dest$prefix"

    [ "$(xpath "$metainfo" '/component/@type')" = desktop-application ] || fail "not a desktop-application"
    [ "$(xpath "$metainfo" '/component/id/text()')" = "$app_id" ] || fail "the id is not $app_id"
    [[ "$app_id" =~ ^[a-z0-9]+(\.[a-z0-9_-]+)+$ ]] || fail "$app_id is not a lower-case reverse-DNS id"
    [ "$(xpath "$metainfo" '//launchable[@type="desktop-id"]/text()')" = "$app_id.desktop" ] ||
        fail "the launchable is not $app_id.desktop"
    [ "$(xpath "$metainfo" '/component/project_license/text()')" = MIT ] ||
        fail "the project licence is not MIT"
    head -n 1 "$source_root/LICENSE" | grep -qx 'MIT License' || fail "LICENSE is no longer the MIT licence"
    [ "$(xpath "$metainfo" 'count(//description/p)')" -ge 3 ] || fail "the description has fewer than 3 paragraphs"
    local description
    description="$(xpath "$metainfo" '//description')"
    for words in 'full screen' 'cursor hidden' 'The ? key' 'Esc'; do
        grep -qwF "$words" <<< "$description" || fail "the description does not say '$words'"
    done
    [ -z "$(xpath "$metainfo" '//url | //screenshots')" ] || fail "a homepage or screenshot without a setting"

    local expected actual
    expected="$(changelog_releases "$source_root/packaging/changelog")"
    actual="$(metainfo_releases "$metainfo")"
    [ "$(wc -l <<< "$expected")" -ge 2 ] || fail "the changelog has fewer than two entries: $expected"
    [ "$actual" = "$expected" ] || fail "the metainfo's releases are
$actual
and the changelog's
$expected"
}

# configure SOURCE BUILD OPTION...: a configure without the tests, which
# need not be built to see what the configure writes.
configure() {
    local source=$1 build=$2
    shift 2
    cmake -S "$source" -B "$build" -DPYRELUX_TESTS=OFF -DPYRELUX_BENCH=OFF "$@" > "$build.log" 2>&1
}

check_settings() {
    local source_root=$1 build="$work/build"
    local homepage='https://pyrelux.example.net/?from=metainfo&lang=en'
    local screenshot='https://pyrelux.example.net/shots/one.png'
    local maintainer='Ada Example <ada@example.net>'
    configure "$source_root" "$build" -DPYRELUX_HOMEPAGE_URL="$homepage" \
        -DPYRELUX_SCREENSHOT_URL="$screenshot" -DPYRELUX_MAINTAINER="$maintainer" ||
        { cat "$build.log"; fail "configure with the settings failed"; }
    local metainfo
    metainfo="$(echo "$build"/packaging/*.metainfo.xml)"
    validate "$metainfo"
    [ "$(xpath "$metainfo" '//url[@type="homepage"]/text()' | sed 's/&amp;/\&/g')" = "$homepage" ] ||
        fail "the homepage is not $homepage: $(xpath "$metainfo" '//url')"
    [ "$(xpath "$metainfo" '//screenshots/screenshot[@type="default"]/image/text()')" = "$screenshot" ] ||
        fail "the screenshot is not $screenshot"
    local names
    names="$(dpkg-parsechangelog -l "$build/packaging/changelog" --all --format rfc822 | sed -n 's/^Maintainer: //p')"
    [ "$(sort -u <<< "$names")" = "$maintainer" ] || fail "the changelog's trailers name $names"
    [ "$(wc -l <<< "$names")" -eq "$(grep -c '^pyrelux (' "$source_root/packaging/changelog")" ] ||
        fail "not every entry has a trailer: $names"
}

# A scratch copy of the sources the way git sees them, build folders left out.
copy_sources() {
    local source_root=$1 copy=$2
    mkdir -p "$copy"
    (cd "$source_root" && git ls-files -z --cached --others --exclude-standard |
        xargs -0 cp --parents -t "$copy")
}

set_project_version() { sed -i -E "s/^(project\(pyrelux VERSION )[0-9.]+/\1$2/" "$1/CMakeLists.txt"; }

add_changelog_entry() {
    local copy=$1 version=$2
    {
        printf 'pyrelux (%s) unstable; urgency=medium\n\n  * A later release.\n\n' "$version"
        printf ' -- The Pyrelux developers <pyrelux-developers@example.org>  Fri, 05 Feb 2027 09:00:00 +0000\n\n'
        cat "$copy/packaging/changelog"
    } > "$copy/changelog.new"
    mv "$copy/changelog.new" "$copy/packaging/changelog"
}

# One edit per case: "ok" when the configure must pass, otherwise words
# its error must contain.
edit_none() { :; }
edit_project_only() { set_project_version "$1" 1.1.1; }
edit_changelog_only() { add_changelog_entry "$1" 1.2.0; }
edit_both() { add_changelog_entry "$1" 1.2.0; set_project_version "$1" 1.2.0; }
edit_no_trailer() { sed -i '0,/^ -- /s/^ -- .*$/  Signed by nobody/' "$1/packaging/changelog"; }
edit_no_entries() { : > "$1/packaging/changelog"; }
edit_bad_month() { add_changelog_entry "$1" 1.2.0; set_project_version "$1" 1.2.0; sed -i '0,/ Feb 2027/s// Fbr 2027/' "$1/packaging/changelog"; }

version_cases=(
    "none|ok"
    "project_only|the newest entry is version 1.1.0, but the project's version is 1.1.1"
    "changelog_only|the newest entry is version 1.2.0, but the project's version is 1.1.0"
    "both|ok"
    "no_trailer|found 2 header lines and 1 trailer lines"
    "no_entries|found 0 header lines and 0 trailer lines"
    "bad_month|no month is called Fbr"
)

check_version_check() {
    local source_root=$1 pristine="$work/pristine" case edit expected
    copy_sources "$source_root" "$pristine"
    for case in "${version_cases[@]}"; do
        edit=${case%%|*}
        expected=${case#*|}
        local copy="$work/src-$edit" build="$work/build-$edit"
        cp -a "$pristine" "$copy"
        "edit_$edit" "$copy"
        if configure "$copy" "$build"; then
            [ "$expected" = ok ] || fail "$edit: the configure passed; it should stop with '$expected'"
        else
            [ "$expected" != ok ] || { cat "$build.log"; fail "$edit: the configure failed"; }
            # CMake wraps its messages; the words are looked for in one line.
            tr -s ' \n' '  ' < "$build.log" | grep -qF "$expected" ||
                { cat "$build.log"; fail "$edit: the configure failed without saying '$expected'"; }
        fi
        echo "   $edit: $expected"
    done
    check_bumped_release "$work/build-both"
}

# Everything that shows a version follows a release made in both places.
check_bumped_release() {
    local build=$1
    grep -q '^set(CPACK_PACKAGE_VERSION "1.2.0")$' "$build/CPackConfig.cmake" ||
        fail "the package's version is not 1.2.0: $(grep 'CPACK_PACKAGE_VERSION ' "$build/CPackConfig.cmake")"
    [ "$(sh "$build/packaging/pyrelux" --version)" = "pyrelux 1.2.0" ] ||
        fail "the launcher says $(sh "$build/packaging/pyrelux" --version)"
    grep -qx '\.TH PYRELUX 6 2027-02-05 "Pyrelux 1\.2\.0" "Games and Demos"' "$build/packaging/pyrelux.6" ||
        fail "the manual page's title is $(grep '^\.TH' "$build/packaging/pyrelux.6")"
    grep -qF 'Print the version, 1.2.0, and exit.' "$build/packaging/pyrelux.6" ||
        fail "the manual page's --version entry does not say 1.2.0"
    local releases
    releases="$(metainfo_releases "$(echo "$build"/packaging/*.metainfo.xml)")"
    [ "$(head -n 1 <<< "$releases")" = "1.2.0 2027-02-05" ] || fail "the metainfo's releases are $releases"
    [ "$(dpkg-parsechangelog -l "$build/packaging/changelog" -S Version)" = 1.2.0 ] ||
        fail "the installed changelog's newest entry is not 1.2.0"
}

# The GLUT options that --help and the manual page list, one a line.
help_options() { sh "$1" --help | sed -nE 's/^  (-[a-z]+) .*/\1/p' | sort; }
man_options() {
    # Each option is the tag line of a .TP entry.
    sed -n '/^The options of freeglut/,/^\.SH/p' "$1" |
        awk 'tag && match($0, /^\.BI? \\-[a-z]+/) { print substr($0, index($0, "-"), RLENGTH - index($0, "-") + 1) }
             { tag = ($0 == ".TP") }' | sort
}

check_help() {
    local launcher="$1/packaging/pyrelux" page="$1/packaging/pyrelux.6"
    local from_help from_man
    from_help="$(help_options "$launcher")"
    from_man="$(man_options "$page")"
    [ "$from_help" = "$from_man" ] || fail "--help lists
$from_help
and the manual page
$from_man"
    for option in -display -geometry -iconic -direct -indirect -gldebug -sync; do
        grep -qx -- "$option" <<< "$from_help" || fail "--help and the manual page do not list $option"
    done
    # Both say that an Esc in the first second of a run does not quit.
    sh "$launcher" --help | tr -s ' \n' '  ' | grep -qF 'Esc in the first second of a run does not quit' ||
        fail "--help does not say that an Esc in the first second does not quit"
    tr -s ' \n' '  ' < "$page" | grep -qF 'pressed during the first second of a run, it hides the help screen but does not quit' ||
        fail "the manual page does not say that an Esc in the first second does not quit"
}

# fake_xmllint NAME STATUS MESSAGE: a stand-in for xmllint in the work
# folder that says MESSAGE and exits with STATUS; its path.
fake_xmllint() {
    local path="$work/fakes/$1"
    mkdir -p "$work/fakes"
    printf '#!/bin/sh\necho "%s" >&2\nexit %s\n' "$3" "$2" > "$path"
    chmod +x "$path"
    echo "$path"
}

check_xmllint() {
    local source_root=$1 broken out status
    local -a cases=("$work/fakes/no-xmllint-here"
        "$(fake_xmllint failing 1 'xmllint: out of order')"
        "$(fake_xmllint bad-expression 10 'XPath error : Invalid expression')")
    for broken in "${cases[@]}"; do
        status=0
        out="$(PYRELUX_XMLLINT="$broken" bash "${BASH_SOURCE[0]}" settings "$source_root" 2>&1)" || status=$?
        [ "$status" -ne 0 ] || fail "the settings check passes with $broken as xmllint"
        grep -qF "FAIL: $broken" <<< "$out" || fail "with $broken as xmllint the check fails without naming it: $out"
        # It stops there, not later on a value the failure left empty.
        [ "$(grep -c '^FAIL:' <<< "$out")" -eq 1 ] || fail "with $broken as xmllint the check ran on: $out"
        echo "   $(basename "$broken"): fails, naming it"
    done
}

case "$check" in
help) check_help "$@" ;;
xmllint) check_xmllint "$@" ;;
installed) check_installed "$@" ;;
settings) check_settings "$@" ;;
version_check) check_version_check "$@" ;;
*) fail "unknown check $check" ;;
esac
echo "release_test.sh $check: passed"
