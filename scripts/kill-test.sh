#!/usr/bin/env bash
# Kills the program's saves of a recalculation (10,000 items, two files per change) and
# renames of the budget between two names (a note, every file of the budget, then the budget
# list that commits it) with SIGKILL at random instants, each kill followed by
# one start of the program, and counts what the starts find: category and expense files
# from different changes, a category holding another's items, torn files, and files left
# over (temporaries, change records, files of the budget's other name).
# Usage: scripts/kill-test.sh <save_kill_driver> [kills] [work folder] [longest wait in ms] [options]
# The work folder (by default a new one under TMPDIR) decides the file system tested. The
# options, separated by commas: with "loop" (as root, with losetup), the data lies on an
# ext4 image mounted through a loop device, and before each start the image is mounted
# again through another loop device: every start then finds the disk under another device
# number, as after a restart that numbered the disks anew. With "linked", the data home's
# "Application Support" is a link to a folder beside it, as where a user keeps the budgets
# on another disk: the program saves, and each start finishes and tidies, through the link.
# With "linked-books", "Books" alone is such a link, to a folder beside the data home: the
# budget list and the notes stay in the data home, the budgets' files lie elsewhere, and a
# rename is one change across both.
set -uo pipefail
driver=$1
kills=${2:-1000}
work=${3:-}
own_work=0
if [[ -z $work ]]; then
    work=$(mktemp -d "${TMPDIR:-/tmp}/pennyloft-kill-XXXXXX")
    own_work=1
fi
longest=${4:-60}
options=,${5:-},
remount=
[[ $options == *,loop,* ]] && remount=loop
mkdir -p "$work"
data=$work/data references=$work/references ready=$work/ready
loop=
if [[ $remount == loop ]]; then
    image=$work/disk.ext4
    rm -f "$image"
    truncate -s 256M "$image" && mkfs.ext4 -q -F "$image" || { echo "kill test: no ext4 image"; exit 2; }
    mkdir -p "$work/disk"
    loop=$(losetup -f --show "$image") && mount "$loop" "$work/disk" || { echo "kill test: cannot mount"; exit 2; }
    data=$work/disk/data references=$work/disk/references
fi
devices=()
# Mounts the image through a loop device other than the one it is mounted through now.
mount_again() {
    local next
    next=$(losetup -f --show "$image") || return 1
    umount "$work/disk" && losetup -d "$loop" && loop=$next && mount "$loop" "$work/disk"
}
rm -rf "$data" "$references"
if [[ $options == *,linked,* ]]; then
    # Nothing is made at start through the link: the budgets' folder is there already.
    elsewhere=$(dirname "$data")/elsewhere
    rm -rf "$elsewhere"
    mkdir -p "$elsewhere/Pennyloft/Books" "$data/pennyloft"
    ln -s "$elsewhere" "$data/pennyloft/Application Support"
fi
if [[ $options == *,linked-books,* ]]; then
    elsewhere=$(dirname "$data")/elsewhere-books
    rm -rf "$elsewhere"
    mkdir -p "$elsewhere" "$data/pennyloft/Application Support/Pennyloft"
    ln -s "$elsewhere" "$data/pennyloft/Application Support/Pennyloft/Books"
fi
"$driver" prepare "$data" "$references" >/dev/null 2>&1 || { echo "kill test: prepare failed"; exit 2; }

mixed=0 swapped=0 torn=0 leftovers=0 locked=0 failed=0
pid=
# A loop of saves never outlives the test, however it ends.
trap '[[ -n $pid ]] && kill -9 "$pid" 2>/dev/null; [[ -n $loop ]] && { umount "$work/disk"; losetup -d "$loop"; }' EXIT
for ((i = 1; i <= kills; i++)); do
    rm -f "$ready"
    "$driver" loop "$data" "$ready" >/dev/null 2>&1 &
    pid=$!
    # The kill lands anywhere in the loop of saves, never before it began.
    waited=0
    while [[ ! -e $ready ]] && ((waited++ < 12000)); do sleep 0.005; done
    if [[ ! -e $ready ]]; then
        echo "kill test: the save loop did not start"
        kill -9 "$pid" 2>/dev/null
        exit 2
    fi
    sleep "$(printf '0.%03d' $((RANDOM % (longest + 1))))"
    kill -9 "$pid"
    wait "$pid" 2>/dev/null
    pid=
    if [[ -n $loop ]]; then
        mount_again || { echo "kill test: cannot mount again"; exit 2; }
        device=$(stat -c %d "$data")
        [[ " ${devices[*]} " == *" $device "* ]] || devices+=("$device")
    fi
    result=$("$driver" check "$data" "$references" 2>/dev/null)
    code=$?
    case $code in
    0) ;;
    3) locked=$((locked + 1)) ;;
    1)
        [[ $result == *"torn=1"* ]] && torn=$((torn + 1))
        [[ $result == *"mixed=1"* ]] && mixed=$((mixed + 1))
        [[ $result == *"swapped=1"* ]] && swapped=$((swapped + 1))
        [[ $result != *"leftovers=0"* ]] && leftovers=$((leftovers + 1))
        echo "kill $i: ${result//$'\n'/; }"
        ;;
    *) failed=$((failed + 1)) ;;
    esac
done
fs=$(stat -f -c %T "$data" 2>/dev/null || echo unknown)
echo "kills=$kills${5:+ options=$5} mixed_pairs=$mixed swapped_items=$swapped torn=$torn with_leftovers=$leftovers still_locked=$locked failed_starts=$failed filesystem=$fs${loop:+ device_numbers=${#devices[@]}}"
if [[ -n $loop ]]; then
    umount "$work/disk" && losetup -d "$loop"
    loop=
fi
((own_work)) && rm -rf "$work"
((mixed + swapped + torn + leftovers + locked + failed == 0))
