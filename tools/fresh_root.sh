#!/usr/bin/env bash
# Runs the test command on a fresh Debian 12 machine, made as a chroot under
# /work/roots: a user with sudo (alice) or without it (bob), a clone of a
# given branch or commit, and optionally pinned cores with busy processes.
#
# Usage (as root, on the development machine):
#   fresh_root.sh base                      debootstrap the kept base once
#   fresh_root.sh fresh NAME USER REPO BRANCH [COMMIT]
#                                           a copy of the base, with sudo,
#                                           git, alice and bob, and USER's
#                                           clone of REPO in ~/pyrelux
#   fresh_root.sh run NAME USER [--only REGEX] [--jobs J] [--cores LIST]
#                 [--busy N] [--spin-limit SECONDS]
#                                           the README's test command as USER
#   fresh_root.sh exec NAME [--user USER] -- COMMAND...
#                                           one command in the root
#   fresh_root.sh remove NAME               deletes a run's root
# Every subcommand but remove logs to /work/roots/logs/ and says where.
set -euo pipefail

roots_dir=/work/roots
base="$roots_dir/base"
logs_dir="$roots_dir/logs"
suite=bookworm
# The mirror this machine's apt uses (/etc/apt/sources.list.d).
mirror="${FRESH_ROOT_MIRROR:-http://deb.debian.org/debian}"
security_mirror="${FRESH_ROOT_SECURITY_MIRROR:-http://deb.debian.org/debian-security}"
root_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin

die() {
    echo "fresh_root.sh: $*" >&2
    exit 2
}

usage() {
    sed -n '/^# Usage/,/^# Every/p' "$0" | sed 's/^# \{0,1\}//' >&2
    exit 2
}

# stamp: the time of day, for the log's lines.
stamp() {
    date -u +%H:%M:%S
}

# root_of NAME: the folder of a run's root, refused unless it lies inside
# the roots folder under a plain name of its own.
root_of() {
    local name=$1 path
    [[ "$name" =~ ^[a-z0-9][a-z0-9_-]*$ ]] || die "a root's name is lower-case letters, digits, '_' and '-': '$name'"
    case "$name" in base | logs) die "'$name' is not a run's name" ;; esac
    [ "$(realpath -m "$roots_dir")" = "$roots_dir" ] || die "$roots_dir is a link elsewhere; refusing"
    path="$(realpath -m "$roots_dir/$name")"
    case "$path" in "$roots_dir"/?*) ;; *) die "refusing to work outside $roots_dir: $path" ;; esac
    echo "$path"
}

# check_inside PATH: stops unless PATH is a folder strictly inside the
# roots folder; every mount goes through it, as every root's name goes
# through root_of.
check_inside() {
    local path
    path="$(realpath -m "$1")"
    case "$path" in "$roots_dir"/?*) ;; *) die "refusing to work outside $roots_dir: $1" ;; esac
}

# start_log WHAT NAME: sends everything from here on to the screen and to a
# new log file outside the roots themselves.
start_log() {
    mkdir -p "$logs_dir"
    log="$logs_dir/$2-$1-$(date -u +%Y%m%dT%H%M%SZ).log"
    exec > >(tee -a "$log") 2>&1
    echo "== fresh_root.sh $1 $2: log in $log"
    echo "== started $(date -u '+%F %T') UTC on $(hostname), $(nproc) cores"
}

# lock_root ROOT: one subcommand at a time on a root (each runs in a mount
# namespace of its own, where it cannot see another's mounts).
lock_root() {
    exec 9> "$1.lock"
    flock -n 9 || die "another fresh_root.sh is working on $1"
}

# Mounts made in the root, in order, taken down in reverse by the trap.
mounted=()
spinners=()
step_outs=()
current_root=""

# mount_in ROOT TARGET ARGUMENT...: one mount inside the root, recorded.
mount_in() {
    local root=$1 target="$1/$2"
    check_inside "$target"
    mkdir -p "$target"
    mount "${@:3}" "$target"
    mounted+=("$target")
}

# mount_root ROOT: what a running machine has and a chroot lacks. /dev is
# the host's, read-only (its devices still work); the terminals, shared
# memory and /tmp are the root's own.
mount_root() {
    local root=$1
    current_root=$root
    mount_in "$root" proc -t proc proc
    mount_in "$root" sys -t sysfs -o ro,nosuid,nodev,noexec sysfs
    mount_in "$root" dev --bind /dev
    mount -o remount,bind,ro "$root/dev"
    mount_in "$root" dev/pts -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts
    mount_in "$root" dev/shm -t tmpfs -o mode=1777,nosuid,nodev tmpfs
    mount_in "$root" tmp -t tmpfs -o mode=1777,nosuid,nodev tmpfs
}

# stop_spinners: the busy processes, by their ids.
stop_spinners() {
    local pid
    [ ${#spinners[@]} -gt 0 ] || return 0
    for pid in "${spinners[@]}"; do kill "$pid" 2> /dev/null || true; done
    for pid in "${spinners[@]}"; do wait "$pid" 2> /dev/null || true; done
    echo "== $(stamp) stopped ${#spinners[@]} busy processes"
    spinners=()
}

# pids_in ROOT: the processes whose root folder is ROOT, left behind by a
# run (an X server, a desktop's helper).
pids_in() {
    local dir
    for dir in /proc/[0-9]*; do
        [ "$(readlink "$dir/root" 2> /dev/null)" = "$1" ] && echo "${dir#/proc/}"
    done
    return 0
}

# stop_leftovers ROOT: ends what a run left running inside the root, so
# that the root's mounts come down.
stop_leftovers() {
    local root=$1 pids
    mapfile -t pids < <(pids_in "$root")
    [ ${#pids[@]} -gt 0 ] || return 0
    echo "== $(stamp) ending ${#pids[@]} processes left in the root: ${pids[*]}"
    kill "${pids[@]}" 2> /dev/null || true
    sleep 2
    mapfile -t pids < <(pids_in "$root")
    [ ${#pids[@]} -eq 0 ] || kill -KILL "${pids[@]}" 2> /dev/null || true
}

# unmount_all: the trap's work, whatever ended the subcommand.
unmount_all() {
    local i target
    stop_spinners
    [ -n "$current_root" ] && stop_leftovers "$current_root"
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        target=${mounted[i]}
        umount "$target" 2> /dev/null || umount -l "$target" ||
            echo "fresh_root.sh: could not unmount $target" >&2
    done
    [ ${#step_outs[@]} -eq 0 ] || rm -f "${step_outs[@]}"
    [ ${#mounted[@]} -eq 0 ] || echo "== $(stamp) unmounted ${#mounted[@]} mounts from $current_root"
    mounted=()
}

# in_root ROOT COMMAND...: a command as root inside the root, with a clean
# environment (nothing of this machine's leaks in).
in_root() {
    env -i TERM=dumb HOME=/root PATH="$root_path" LANG=C.UTF-8 chroot "$1" "${@:2}"
}

# as_user ROOT USER SHELL-COMMAND: a login shell of the user runs the
# command, as on a terminal of a fresh machine.
as_user() {
    env -i TERM=dumb PATH="$root_path" chroot "$1" runuser -l "$2" -c "$3"
}

# timed LABEL COMMAND...: runs the command, notes how long it took, and
# returns its status. The command runs in the background, waited for, so
# that a signal to this script is handled at once rather than after it.
timings=()
timed() {
    local label=$1 start status=0
    start=$(date +%s)
    echo "== $(stamp) $label"
    "${@:2}" &
    wait "$!" || status=$?
    timings+=("$label: $(($(date +%s) - start)) s, status $status")
    echo "== $(stamp) $label: status $status after $(($(date +%s) - start)) s"
    return "$status"
}

print_timings() {
    [ ${#timings[@]} -gt 0 ] || return 0
    echo "== timings:"
    printf '   %s\n' "${timings[@]}"
}

# write_sources ROOT: Debian 12 with its updates and security fixes, as the
# installer sets it up.
write_sources() {
    rm -f "$1/etc/apt/sources.list"
    cat > "$1/etc/apt/sources.list.d/debian.sources" <<TEXT
Types: deb
URIs: $mirror
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb
URIs: $security_mirror
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
TEXT
}

# no_services ROOT: packages installed in the root start no daemons: there
# is no init in a chroot, and a daemon would outlive the run.
no_services() {
    printf '#!/bin/sh\nexit 101\n' > "$1/usr/sbin/policy-rc.d"
    chmod 755 "$1/usr/sbin/policy-rc.d"
}

cmd_base() {
    [ $# -eq 0 ] || usage
    [ ! -e "$base" ] || die "the base is there already: $base (remove it by hand to make it anew)"
    command -v debootstrap > /dev/null || die "debootstrap is missing: apt-get install -y debootstrap"
    start_log base base
    mkdir -p "$roots_dir"
    lock_root "$base"
    timed debootstrap debootstrap "$suite" "$base.partial" "$mirror"
    write_sources "$base.partial"
    no_services "$base.partial"
    mount_root "$base.partial"
    timed upgrade in_root "$base.partial" sh -c 'apt-get -q update && DEBIAN_FRONTEND=noninteractive apt-get -qy upgrade && apt-get clean'
    unmount_all
    mv "$base.partial" "$base"
    echo "== base ready: $base ($(du -sh "$base" | cut -f1))"
    print_timings
}

# add_users ROOT: alice in group sudo, with a passwordless rule of her own
# beside the group's, as cloud images set their users up; bob without sudo.
add_users() {
    in_root "$1" useradd --create-home --shell /bin/bash --groups sudo alice
    in_root "$1" useradd --create-home --shell /bin/bash bob
    echo 'alice ALL=(ALL:ALL) NOPASSWD: ALL' > "$1/etc/sudoers.d/alice"
    chmod 0440 "$1/etc/sudoers.d/alice"
    in_root "$1" visudo -c -q
}

# name_host ROOT: the root's /etc/hosts knows this machine's name, as an
# installed one does (sudo looks it up).
name_host() {
    hostname > "$1/etc/hostname"
    printf '127.0.1.1\t%s\n' "$(hostname)" >> "$1/etc/hosts"
}

# clone_as ROOT USER REPO BRANCH [COMMIT]: the user clones the branch into
# ~/pyrelux, from a bundle of it (git refuses a repository owned by another
# user), and with a commit given, sets the branch to it.
clone_as() {
    local root=$1 user=$2 repo=$3 branch=$4 commit=${5:-} bundle=/var/tmp/pyrelux-source.bundle
    git -C "$repo" rev-parse --verify -q "refs/heads/$branch" > /dev/null || die "$repo has no branch $branch"
    if [ -n "$commit" ]; then
        git -C "$repo" merge-base --is-ancestor "$commit" "refs/heads/$branch" ||
            die "$commit is not on $branch of $repo"
    fi
    git -C "$repo" bundle create -q "$root$bundle" "$branch" || return
    chmod 644 "$root$bundle"
    as_user "$root" "$user" "git clone -q --branch $branch $bundle pyrelux" || return
    if [ -n "$commit" ]; then
        as_user "$root" "$user" "cd pyrelux && git reset -q --hard $commit" || return
    fi
    rm -f "$root$bundle"
    echo "== $user's clone in ~/pyrelux:"
    as_user "$root" "$user" 'cd pyrelux && git status -sb | head -n 1 && git log -1 --format="%h %s"'
}

cmd_fresh() {
    if [ $# -lt 4 ] || [ $# -gt 5 ]; then usage; fi
    local name=$1 user=$2 repo=$3 branch=$4 commit=${5:-} root
    root="$(root_of "$name")"
    case "$user" in alice | bob) ;; *) die "the user is alice (with sudo) or bob (without)" ;; esac
    [ -d "$base" ] || die "no base yet: make it with fresh_root.sh base"
    [ ! -e "$root" ] || die "$root is there already (fresh_root.sh remove $name)"
    [ -d "$repo" ] || die "no repository at $repo"
    start_log fresh "$name"
    lock_root "$root"
    timed copy cp -a "$base" "$root"
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    name_host "$root"
    mount_root "$root"
    timed sudo-git in_root "$root" sh -c 'apt-get -q update && DEBIAN_FRONTEND=noninteractive apt-get -qy install sudo git'
    add_users "$root"
    timed clone clone_as "$root" "$user" "$repo" "$branch" "$commit"
    unmount_all
    print_timings
    echo "== root ready: $root, for $user; log in $log"
}

# start_spinners CORES N LIMIT: N busy processes on each of the cores, each
# ending by itself after LIMIT seconds at the latest.
start_spinners() {
    local cores=$1 n=$2 limit=$3 core i list
    list="$(taskset -c "$cores" true 2>&1)" || die "taskset refuses cores $cores: $list"
    for core in $(expand_cores "$cores"); do
        for ((i = 0; i < n; i++)); do
            taskset -c "$core" timeout "$limit" bash -c 'while :; do :; done' &
            spinners+=("$!")
        done
    done
    echo "== $(stamp) started ${#spinners[@]} busy processes ($n a core on $cores, ending after $limit s at the latest)"
}

# expand_cores LIST: "0-2,5" as "0 1 2 5".
expand_cores() {
    local part
    local -a parts
    IFS=, read -r -a parts <<< "$1"
    for part in "${parts[@]}"; do
        if [[ "$part" =~ ^([0-9]+)-([0-9]+)$ ]]; then
            seq "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
        elif [[ "$part" =~ ^[0-9]+$ ]]; then
            echo "$part"
        else
            die "not a list of cores: $1"
        fi
    done
}

# user_step ROOT USER LABEL SHELL-COMMAND: one step of the user's run, in
# the clone, pinned when cores were given; its output is kept in $step_out.
user_step() {
    local root=$1 user=$2 label=$3 command=$4 status=0
    step_out="$(mktemp)"
    step_outs+=("$step_out")
    echo "== as $user in ~/pyrelux${cores:+, on cores $cores}: $command"
    local -a pin=()
    [ -z "$cores" ] || pin=(taskset -c "$cores")
    timed "$label" kept "${pin[@]}" env -i TERM=dumb PATH="$root_path" chroot "$root" runuser -l "$user" -c "cd pyrelux && $command" ||
        status=$?
    return "$status"
}

# kept COMMAND...: runs the command, its output shown and kept in $step_out
# for a look at what it printed.
kept() {
    "$@" 2>&1 | tee "$step_out"
    return "${PIPESTATUS[0]}"
}

# the_steps ROOT USER: the user's command, whole or, with --only, as the
# install, the release build and the chosen tests.
the_steps() {
    local root=$1 user=$2
    if [ -z "$only" ]; then
        user_step "$root" "$user" test-command 'bash tools/run_tests.sh'
        return
    fi
    user_step "$root" "$user" packages 'bash tools/install_packages.sh test' || return
    user_step "$root" "$user" build "cmake --preset release > /dev/null && cmake --build --preset release -j $jobs" || return
    user_step "$root" "$user" tests "bash tools/with_display.sh ctest --preset release -j $jobs -R $(printf '%q' "$only")"
}

# may_sudo ROOT USER: whether the user is in group sudo. Such a user
# installs through sudo; a printed line is then a fault, not a step.
may_sudo() {
    in_root "$1" id -nG "$2" | tr ' ' '\n' | grep -qx sudo
}

# printed_line FILE: the apt-get line the scripts print for someone with
# root, when the user can get none.
printed_line() {
    sed -nE 's/^  (apt-get update && apt-get install .*)$/\1/p' "$1" | head -n 1
}

cmd_run() {
    [ $# -ge 2 ] || usage
    local name=$1 user=$2 root busy=0 limit=14400 status=0 line
    only="" jobs=6 cores=""
    shift 2
    while [ $# -gt 0 ]; do
        case "$1" in
            --only) only=${2:?}; shift 2 ;;
            --jobs) jobs=${2:?}; shift 2 ;;
            --cores) cores=${2:?}; shift 2 ;;
            --busy) busy=${2:?}; shift 2 ;;
            --spin-limit) limit=${2:?}; shift 2 ;;
            *) usage ;;
        esac
    done
    root="$(root_of "$name")"
    [ -d "$root/home/$user/pyrelux" ] || die "$root has no clone for $user (fresh_root.sh fresh $name $user ...)"
    [[ "$busy" =~ ^[0-9]+$ && "$jobs" =~ ^[0-9]+$ && "$limit" =~ ^[0-9]+$ ]] || usage
    [ "$busy" -eq 0 ] || [ -n "$cores" ] || die "--busy needs --cores"
    start_log run "$name"
    lock_root "$root"
    echo "== as $user${only:+, only the tests matching $only}${cores:+, on cores $cores}, $busy busy a core, -j $jobs"
    mount_root "$root"
    [ "$busy" -eq 0 ] || start_spinners "$cores" "$busy" "$limit"
    the_steps "$root" "$user" || status=$?
    line="$(printed_line "$step_out")"
    if [ "$status" -ne 0 ] && [ -n "$line" ] && ! may_sudo "$root" "$user"; then
        echo "== $(stamp) $user cannot install; root runs the printed line in the root"
        echo "== as root: $line"
        timed root-install in_root "$root" sh -c "$line" < /dev/null || die "the printed line failed"
        status=0
        the_steps "$root" "$user" || status=$?
    fi
    unmount_all
    print_timings
    echo "== $user's run ended with status $status; log in $log"
    return "$status"
}

cmd_exec() {
    [ $# -ge 1 ] || usage
    local name=$1 user="" root status=0
    shift
    if [ "${1:-}" = --user ]; then user=${2:?}; shift 2; fi
    [ "${1:-}" = -- ] || usage
    shift
    [ $# -ge 1 ] || usage
    root="$(root_of "$name")"
    [ -d "$root" ] || die "no root $root"
    start_log exec "$name"
    lock_root "$root"
    mount_root "$root"
    echo "== as ${user:-root}: $*"
    if [ -z "$user" ]; then
        timed exec in_root "$root" "$@" || status=$?
    else
        timed exec as_user "$root" "$user" "$(printf '%q ' "$@")" || status=$?
    fi
    unmount_all
    echo "== log in $log"
    return "$status"
}

cmd_remove() {
    [ $# -eq 1 ] || usage
    local root
    root="$(root_of "$1")"
    [ -d "$root" ] || die "no root $root"
    lock_root "$root"
    rm -rf --one-file-system "$root"
    rm -f "$root.lock"
    echo "== removed $root"
}

main() {
    [ "$(id -u)" -eq 0 ] || die "run as root: it makes roots and mounts"
    [ $# -ge 1 ] || usage
    local what=$1
    shift
    trap unmount_all EXIT
    trap 'exit 130' INT TERM
    case "$what" in
        base) cmd_base "$@" ;;
        fresh) cmd_fresh "$@" ;;
        run) cmd_run "$@" ;;
        exec) cmd_exec "$@" ;;
        remove) cmd_remove "$@" ;;
        *) usage ;;
    esac
}

# Every mount lives in a mount namespace of this command's own, so that
# none outlives it even when the trap cannot run.
if [ -z "${FRESH_ROOT_NAMESPACE:-}" ]; then
    [ "$(id -u)" -eq 0 ] || die "run as root: it makes roots and mounts"
    exec env FRESH_ROOT_NAMESPACE=1 unshare --mount --propagation private bash "$(realpath "$0")" "$@"
fi
main "$@"
