#!/bin/sh
# /init of the test machine: the kernel's HID stack with uhid, the mouse on
# /dev/uhid and the real terminal updater against it. Every case leaves its
# traces, output, exit codes and log file under /out, which goes out as a
# gzipped tar through the second serial port; the host checks it.
export PATH=/bin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mount -t tmpfs tmp /tmp
mount -t tmpfs out /out

if grep -q zeltar.probe /proc/cmdline; then
    echo "zeltar-vm: probe booted"
    reboot -f
fi

for module in hid uhid hid-generic; do insmod /modules/$module.ko || echo "zeltar-vm: cannot load $module"; done

# Seconds a run may take: one that writes the mouse, one that only looks
# (a mouse it cannot find sends it looking for the bootloader for minutes).
run_limit=300
check_limit=60

# Waits until COUNT hidraw nodes of the product PID (4 hex digits) are there.
wait_for_nodes() {
    tries=0
    while [ $tries -lt 100 ]; do
        found=$(cat /sys/class/hidraw/hidraw*/device/uevent 2>/dev/null | grep -ci "^HID_ID=0003:000022D4:0000$1")
        [ "$found" -ge "$2" ] && return 0
        sleep 0.1
        tries=$((tries + 1))
    done
    echo "zeltar-vm: $test_case: no $2 node(s) of 22d4:$1"
    return 1
}

# start_mouse PROFILE PID COUNT: the case's mouse, once its nodes are up.
start_mouse() {
    /bin/zeltar-uhid-mouse /cases/$1.ini >> /out/$test_case/mouse.txt 2>&1 &
    mouse=$!
    wait_for_nodes $2 $3
}

stop_mouse() {
    kill $mouse
    wait $mouse
}

# run_updater RUN [USER [LIMIT]]: one run of the updater, within a time limit
# (seconds) so that one stuck run cannot keep the other cases' results in
# the machine; RUN names its files.
run_updater() {
    dir=/out/$test_case
    command="XDG_STATE_HOME=$dir/state XDG_RUNTIME_DIR=/tmp/run-$test_case-$1 timeout ${3:-$run_limit} \
        /bin/zeltar-updater-cli --program-folder /demo --yes --trace $dir/$1.trace"
    mkdir -p /tmp/run-$test_case-$1
    if [ "${2:-root}" != root ]; then
        chown "$2" /tmp/run-$test_case-$1
        su -s /bin/sh -c "$command" "$2" > $dir/$1.out 2>&1 < /dev/null
    else
        sh -c "$command" > $dir/$1.out 2>&1 < /dev/null
    fi
    echo $? > $dir/$1.rc
    echo "zeltar-vm: $test_case $1 ended with $(cat $dir/$1.rc)"
}

# Each case is a function; zeltar.cases=a,b on the kernel's command line
# runs only those.
case_full_update() {
    start_mouse r500-3.07 1316 2 && run_updater update
    stop_mouse
}

case_up_to_date() {
    start_mouse r500-3.08 1316 2 && run_updater check root $check_limit
    stop_mouse
}

case_command_collection_second() {
    start_mouse command-collection-second 1316 1 && run_updater check root $check_limit
    stop_mouse
}

case_short_reply() {
    start_mouse short-reply 1316 2 && run_updater check root $check_limit
    stop_mouse
}

case_error_during_write() {
    start_mouse error-during-write 1315 1 && run_updater update
    stop_mouse
}

case_unanswered_during_write() {
    start_mouse unanswered-during-write 1315 1 && run_updater update
    stop_mouse
}

# The mouse vanishes in the middle of the write and comes back in its
# bootloader; the next run finds it there and flashes it at once.
case_unplug_during_write() {
    start_mouse unplug-during-write 1315 1 && run_updater unplugged
    wait_for_nodes 1315 1 && run_updater recovery
    stop_mouse
}

# The nodes are root's alone (0600), as devtmpfs makes them without udev.
# Finding no mouse it may open, the updater goes on looking for the
# bootloader for minutes; the notice comes at once, so the run is cut short.
case_permission() {
    chmod 0777 /out/$test_case
    start_mouse r500-3.07 1316 2 && run_updater check user 30
    stop_mouse
}

only=$(sed -n 's/.*zeltar\.cases=\([^ ]*\).*/\1/p' /proc/cmdline)
for test_case in full-update up-to-date command-collection-second short-reply error-during-write \
    unanswered-during-write unplug-during-write permission; do
    if [ -n "$only" ] && ! echo ",$only," | grep -q ",$test_case,"; then continue; fi
    mkdir -p /out/$test_case
    echo "zeltar-vm: $test_case"
    case_$(echo $test_case | tr - _)
done

echo "zeltar-vm: cases done"
stty -F /dev/ttyS1 raw -echo
tar -c -C /out . | gzip > /dev/ttyS1
sleep 1
reboot -f
