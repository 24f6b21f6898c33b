#!/bin/sh
# /init of the test machine: the kernel's HID stack with uhid, the mouse on
# /dev/uhid and the real terminal updater against it, the Linux build and,
# under Wine, the Windows build. Every case leaves its traces, output, exit
# codes and log file under /out, which goes out as a gzipped tar through the
# second serial port; the host checks it.
#
# The cases run at the same time, each with a mouse of its own: every mouse
# keeps its hidraw nodes in a folder of its own (zeltar-uhid-mouse
# --node-folder), and its updater runs with that folder as its /dev, so it
# meets that mouse alone. The Windows cases share one Wine, started once, and
# so run one after another.
export PATH=/bin

# say TEXT: a line on the console, with the seconds since the boot.
say() {
    echo "zeltar-vm: [$(cut -d' ' -f1 /proc/uptime)] $*"
}

mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mount -t tmpfs tmp /tmp
mount -t tmpfs out /out
# udev's database, which the guest writes as udev would for the permission
# cases (there is no udev here).
mkdir -p /run/udev/data

if grep -q zeltar.probe /proc/cmdline; then
    echo "zeltar-vm: probe booted"
    reboot -f
fi

for module in hid uhid hid-generic; do insmod /modules/$module.ko || say "cannot load $module"; done

# Seconds a run may take: one that writes the mouse, one that only looks
# (a mouse it cannot find sends it looking for the bootloader for minutes),
# and one under Wine, whose every transfer takes several processes' turns.
run_limit=300
check_limit=60
windows_run_limit=600
# Seconds a new mouse may take to reach the Windows programs.
find_limit=300

# wait_for_nodes PID COUNT [SECONDS]: waits (20 s unless told) until the
# case's node folder holds COUNT hidraw nodes of the product PID (4 hex
# digits).
wait_for_nodes() {
    tries=0
    while [ $tries -lt $((${3:-20} * 10)) ]; do
        found=0
        for node in $nodes/hidraw*; do
            [ -e "$node" ] || continue
            grep -qi "^HID_ID=0003:000022D4:0000$1" /sys/class/hidraw/${node##*/}/device/uevent 2>/dev/null &&
                found=$((found + 1))
        done
        [ $found -ge $2 ] && return 0
        sleep 0.1
        tries=$((tries + 1))
    done
    say "$test_case: no $2 node(s) of 22d4:$1"
    return 1
}

# start_mouse PROFILE PID COUNT: the case's mouse, once its nodes are up.
start_mouse() {
    /bin/zeltar-uhid-mouse --node-folder $nodes /cases/$1.ini >> /out/$test_case/mouse.txt 2>&1 &
    mouse=$!
    wait_for_nodes $2 $3
}

stop_mouse() {
    kill $mouse
    wait $mouse
}

# since_boot: the seconds since the boot.
since_boot() {
    read -r now rest < /proc/uptime
    echo $now
}

# stamp: copies its input, each line led by the seconds since the boot.
stamp() {
    while IFS= read -r line || [ -n "$line" ]; do
        read -r now rest < /proc/uptime
        echo "[$now] $line"
    done
}

# run_updater RUN [USER [LIMIT [OPTIONS [untraced]]]]: one run of the Linux
# updater with OPTIONS (--yes unless told), within a time limit (seconds) so
# that one stuck run cannot keep the other cases' results in the machine,
# with the case's node folder as its /dev; RUN names its files. It writes a
# trace unless told "untraced". Its result goes out as JSON (RUN.json), its
# words, on stderr, with each line stamped (RUN.out), and RUN.time holds the
# seconds since the boot at its start and at its end.
run_updater() {
    dir=/out/$test_case
    run=/tmp/run-$test_case-$1
    trace="--trace $dir/$1.trace"
    [ "${5:-}" = untraced ] && trace=
    command="XDG_STATE_HOME=$dir/state XDG_RUNTIME_DIR=$run timeout ${3:-$run_limit} \
        /bin/zeltar-updater-cli --program-folder /demo --json ${4:---yes} $trace"
    mkdir -p $run
    if [ "${2:-root}" != root ]; then
        chown "$2" $run
        command="su -s /bin/sh -c '$command' $2"
    fi
    started=$(since_boot)
    { unshare -m sh -c "mount --bind $nodes /dev && $command" 2>&1 > $dir/$1.json < /dev/null
      echo $? > $dir/$1.rc; } | stamp > $dir/$1.out
    echo "$started $(since_boot)" > $dir/$1.time
    say "$test_case $1 ended with $(cat $dir/$1.rc)"
}

# The Linux cases; each is a function.
case_full_update() {
    start_mouse r500-3.07 1316 2 && run_updater update
    stop_mouse
}

# Another model than "R500": report ids 0x80 and 0x81, and the blocks from
# index 88 on written without a read-back. The mouse times every wait it is
# owed, with the trace written and without it.
case_other_model_update() {
    start_mouse x700-3.07 1316 2 && run_updater update
    stop_mouse
}

case_other_model_untraced() {
    start_mouse x700-3.07 1316 2 && run_updater update root $run_limit --yes untraced
    stop_mouse
}

# Up to date, with an offer to accept and with --check.
case_up_to_date() {
    start_mouse r500-3.08 1316 2 && run_updater check root $check_limit && run_updater check-only root $check_limit --check
    stop_mouse
}

# --check against a mouse with older firmware: the update is only reported,
# and the mouse's own log shows that it was never asked to do more.
case_check_update_available() {
    start_mouse r500-3.07 1316 2 && run_updater check-only root $check_limit --check
    stop_mouse
}

# Found in its bootloader, the mouse is flashed at once.
case_bootloader_at_start() {
    start_mouse r500-bootloader 1315 1 && run_updater update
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

# udev_record NODE...: udev's database entry for each node, which udev
# writes once it has applied its rules to the node: the updater takes a
# refusal for final only then (or once the node is two seconds old).
udev_record() {
    for node in "$@"; do
        number=$(cat /sys/class/hidraw/${node##*/}/dev 2>/dev/null) && : > /run/udev/data/c$number
    done
}

# The nodes are root's alone (0600): udev has found no rule for them and
# recorded them as they are. The updater runs as another user: it says so and
# ends at once, without looking for a bootloader that it could not open
# either.
case_not_permitted() {
    chmod 0777 /out/$test_case
    start_mouse r500-3.07 1316 2 && udev_record $nodes/hidraw* && run_updater check user $check_limit
    stop_mouse
}

# udev_rule RULES: what udev does with a rule that gives the user the nodes
# of the product ids listed in the file RULES (read again and again, so that
# the rule can change, as a trigger after the rule's reload applies it to
# the nodes already there): each node of those products goes to the user as
# it comes, and to one already there once the rule covers it; every node is
# recorded in udev's database once its rule is applied, and its entry goes
# when it goes.
udev_rule() {
    recorded=
    while true; do
        read -r permitted < $1
        for node in $nodes/hidraw*; do
            [ -e "$node" ] || continue
            name=${node##*/}
            # Root's nodes only: those given away are done.
            if [ -O "$node" ]; then
                product=
                while read -r field; do
                    case $field in HID_ID=*) product=${field##*:0000} ;; esac
                done 2>/dev/null < /sys/class/hidraw/$name/device/uevent
                case " $permitted " in *" $product "*) chown user "$node" ;; esac
            fi
            case " $recorded " in
            *" $name="*) ;;
            *) number=$(cat /sys/class/hidraw/$name/dev 2>/dev/null) &&
                : > /run/udev/data/c$number && recorded="$recorded $name=$number" ;;
            esac
        done
        still=
        for entry in $recorded; do
            if [ -e "$nodes/${entry%%=*}" ]; then still="$still $entry"; else rm -f /run/udev/data/c${entry#*=}; fi
        done
        recorded=$still
        sleep 0.1
    done
}

# A rule for the firmware's product id alone: the update starts, and the
# bootloader's node stays closed to the user. The updater says so at once
# and goes on looking; some seconds later the user installs the rule for
# both product ids, and the update completes. bootloader.time holds the
# moment the bootloader's node came, fixed.time the moment of the fix.
bootloader_fix_delay=5
case_bootloader_not_permitted() {
    chmod 0777 /out/$test_case
    rules=/tmp/rules-$test_case
    echo 1316 > $rules
    udev_rule $rules &
    udev=$!
    if start_mouse r500-3.07 1316 2; then
        # As udev has done by the time a user could start a program.
        chown user $nodes/hidraw*
        udev_record $nodes/hidraw*
        run_updater update user &
        updater=$!
        wait_for_nodes 1315 1 $run_limit && since_boot > /out/$test_case/bootloader.time
        sleep $bootloader_fix_delay
        echo 1316 1315 > $rules
        since_boot > /out/$test_case/fixed.time
        wait $updater
    fi
    kill $udev
    stop_mouse
}

# blocked_opening PATTERN: whether a process of the Linux updater whose
# command line holds PATTERN waits in an open (openat, x86-64's system call
# 257), as on a FIFO that no one reads yet.
blocked_opening() {
    for process in /proc/[0-9]*; do
        [ "$(readlink $process/exe 2>/dev/null)" = /bin/zeltar-updater-cli ] || continue
        grep -q "$1" $process/cmdline 2>/dev/null || continue
        read -r call rest < $process/syscall 2>/dev/null && [ "$call" = 257 ] && return 0
    done
    return 1
}

# The mouse in its bootloader (an interrupted update) comes just as the
# updater starts, and udev applies the rule for both product ids a moment
# late: until then the node is root's alone (0600), as the kernel makes it,
# and unrecorded. The updater's first look meets the closed node; it must
# not take that for a user without the rule, but look again by its schedule,
# find the bootloader once the rule is applied and flash it.
#
# So that its first look falls within the node's first two seconds however
# long su and the program's loading take, the updater starts first and waits
# in the open of its trace file, a FIFO, until the node has come; the guest
# reads the FIFO into update.trace. The rule comes rule_delay after the
# guest has seen that first look in the trace. node.time, look.time and
# rule.time hold those moments.
rule_delay=0.5
case_rule_applied_late() {
    dir=/out/$test_case
    chmod 0777 $dir
    fifo=/tmp/trace-$test_case
    mkfifo $fifo && chmod 0666 $fifo
    udev=
    run_updater update user $run_limit "--yes --trace $fifo" untraced &
    updater=$!
    tries=0
    until blocked_opening $fifo || [ $tries -ge 600 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    if start_mouse r500-bootloader 1315 1; then
        since_boot > $dir/node.time
        cat $fifo > $dir/update.trace &
        tries=0
        until grep -q '"event":"find"' $dir/update.trace || [ $tries -ge 600 ]; do
            sleep 0.05
            tries=$((tries + 1))
        done
        since_boot > $dir/look.time
        sleep $rule_delay
        rules=/tmp/rules-$test_case
        echo 1316 1315 > $rules
        udev_rule $rules &
        udev=$!
        since_boot > $dir/rule.time
    else
        # The updater goes its way without a mouse, the FIFO still to open.
        cat $fifo > $dir/update.trace &
    fi
    wait $updater
    [ -n "$udev" ] && kill $udev
    stop_mouse
}

# The Windows cases, under Wine in the host's system (shared read-only over
# 9p), with a Wine prefix made on the host and kept there unchanged: the
# guest writes over it into memory. /etc/windows.env names the prefix and
# the program on the share.
host=/host

start_wine_system() {
    for module in virtio_ring virtio virtio_pci_legacy_dev virtio_pci_modern_dev virtio_pci \
        9pnet 9pnet_virtio netfs fscache 9p overlay; do
        insmod /modules/$module.ko || say "cannot load $module"
    done
    . /etc/windows.env
    mkdir -p $host
    mount -t 9p -o trans=virtio,version=9p2000.L,msize=512000,cache=loose,ro host $host || return 1
    # The project's folder (the prefix and the programs) stays reachable at
    # /run/project in the chroot, wherever the host keeps it: the folders
    # laid over the host's below would hide it under /tmp.
    mkdir -p /project
    mount --bind $host$PROJECT /project || return 1
    mount -t proc proc $host/proc
    mount -t sysfs sys $host/sys
    mount -t tmpfs run $host/run
    mkdir $host/run/project
    mount --bind /project $host/run/project
    for name in WINE_PREFIX WINDOWS_PROGRAM FIND_MOUSE_PROGRAM WINDOWS_GUI GUI_SKINS GUI_IMAGE; do
        eval "$name=/run/project/\$$name"
    done
    mount -t tmpfs tmp $host/tmp
    chmod 1777 $host/tmp
    # Wine's HID bus watches /dev for hidraw nodes (its udev daemon is
    # switched off in the prefix): only the running case's mouse puts its
    # nodes here.
    mount -t tmpfs dev $host/dev
    mknod -m 666 $host/dev/null c 1 3
    mknod -m 666 $host/dev/zero c 1 5
    mknod -m 666 $host/dev/urandom c 1 9
    mknod -m 666 $host/dev/random c 1 8
    mkdir $host/dev/shm
    mkdir -p $host/tmp/prefix $host/tmp/prefix-changes/upper $host/tmp/prefix-changes/work $host/tmp/out
    mount -t overlay prefix -o lowerdir=$host$WINE_PREFIX,upperdir=$host/tmp/prefix-changes/upper,workdir=$host/tmp/prefix-changes/work \
        $host/tmp/prefix || return 1
    mount --bind /out $host/tmp/out
    cp -r /demo $host/tmp/demo
}

# in_wine COMMAND...: a command in the host's system with the guest's Wine
# prefix.
in_wine() {
    chroot $host /usr/bin/env -i PATH=/usr/bin:/bin HOME=/tmp USER=root DISPLAY=$display WINEPREFIX=/tmp/prefix \
        WINEDEBUG=$WINE_DEBUG \
        WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=" "$@"
}

# The guest's own X server, for the Windows program's window.
display=:9

# Starts the X server, then Wine, its server to stay, and its services with
# the HID bus.
start_wine() {
    in_wine Xvfb $display -screen 0 1024x768x24 -nolisten tcp > /out/xvfb.txt 2>&1 < /dev/null &
    tries=0
    until [ -e $host/tmp/.X11-unix/X${display#:} ] || [ $tries -ge 300 ]; do
        sleep 0.2
        tries=$((tries + 1))
    done
    in_wine wineserver -p
    in_wine timeout $windows_run_limit wine cmd.exe /c exit > /out/wine-start.txt 2>&1 < /dev/null
    say "Wine started"
}

# wine_holds NODE...: whether Wine's HID bus (its driver host, winedevice)
# holds every node named, also once the node's name has gone.
wine_holds() {
    drivers=$(grep -l winedevice /proc/[0-9]*/cmdline 2>/dev/null | sed 's,/cmdline$,/fd,')
    [ -n "$drivers" ] || return 1
    held=$(ls -l $drivers 2>/dev/null)
    for node in "$@"; do
        echo "$held" | grep -qE "/dev/$node( \(deleted\))?\$" || return 1
    done
}

# wait_for_windows PID: waits until a Windows program finds the case's
# mouse (product PID) as the updater does. Wine's HID bus opens the
# kernel's nodes at once, but the device reaches the programs only once
# Wine's plug and play has set it up, which under emulation can take many
# seconds more; and the updater, as on a desktop, looks for a mouse in
# normal mode once only. Both moments go to the console.
wait_for_windows() {
    wine_nodes=$(ls $nodes | grep hidraw)
    tries=0
    until wine_holds $wine_nodes; do
        tries=$((tries + 1))
        [ $tries -lt 600 ] || break
        sleep 0.2
    done
    say "$test_case: Wine's HID bus holds $(echo $wine_nodes)"
    if in_wine timeout $windows_run_limit wine "$FIND_MOUSE_PROGRAM" $1 $find_limit \
        >> /out/$test_case/find.txt 2>&1 < /dev/null; then
        say "$test_case: the Windows programs find the mouse"
        return 0
    fi
    say "$test_case: the mouse did not reach the Windows programs"
    return 1
}

# Stops the case's mouse and waits until Wine has let go of its nodes, that
# is until its HID bus has removed the mouse's devices: it loses a device
# that arrives while it is still removing an earlier one (the mouse's own
# restarts wait for that in zeltar-uhid-mouse).
stop_windows_mouse() {
    wine_nodes=$(ls $nodes | grep hidraw)
    stop_mouse
    tries=0
    for node in $wine_nodes; do
        while wine_holds $node && [ $tries -lt 600 ]; do
            sleep 0.2
            tries=$((tries + 1))
        done
    done
}

# run_windows_updater RUN: one run of the Windows updater under Wine, its
# result as JSON in RUN.json and its words (and Wine's) in RUN.out; its log
# file joins the case's files.
run_windows_updater() {
    dir=/out/$test_case
    in_wine timeout $windows_run_limit wine "$WINDOWS_PROGRAM" --program-folder 'Z:\tmp\demo' --yes --json \
        --trace "Z:\\tmp\\out\\$test_case\\$1.trace" > $dir/$1.json 2> $dir/$1.out < /dev/null
    echo $? > $dir/$1.rc
    say "$test_case $1 ended with $(cat $dir/$1.rc)"
    collect_windows_log
}

# collect_windows_log: the log file of the Windows program joins the case's
# files.
collect_windows_log() {
    for log in $(find $host/tmp/prefix/drive_c/users -name ZELTARLog.log); do
        mkdir -p $dir/state
        cat $log >> $dir/state/ZELTARLog.log
        rm $log
    done
}

case_win_full_update() {
    start_mouse r500-3.07 1316 2 && wait_for_windows 1316 && run_windows_updater update
    stop_windows_mouse
}

# A mouse of the product id that the previous case's mouse had, plugged in
# after that one has gone.
case_win_up_to_date() {
    start_mouse r500-3.08 1316 2 && wait_for_windows 1316 && run_windows_updater check
    stop_windows_mouse
}

case_win_error_during_write() {
    start_mouse error-during-write 1315 1 && wait_for_windows 1315 && run_windows_updater update
    stop_windows_mouse
}

# The Windows program itself, ZELTARUpdater.exe, in its window: its screens
# are told apart by the skin's images (as in the GUI tests of the Windows
# build) and every screen seen goes to gui.screens; OK and Close are
# clicked where the skin has them.
gui_title='ZELTAR Firmware Updater'

# window_geometry: sets X, Y, W and H for the program's window; false while
# none shows.
window_geometry() {
    window=$(in_wine xdotool search --onlyvisible --name "^$gui_title\$" 2>/dev/null | head -1)
    [ -n "$window" ] || return 1
    info=$(in_wine xwininfo -id $window 2>/dev/null) || return 1
    X=$(echo "$info" | awk '/Absolute upper-left X/ {print $NF}')
    Y=$(echo "$info" | awk '/Absolute upper-left Y/ {print $NF}')
    W=$(echo "$info" | awk '/Width:/ {print $NF}')
    H=$(echo "$info" | awk '/Height:/ {print $NF}')
}

# screen_shown: the number of the screen the window shows now, 0 for none.
screen_shown() {
    if window_geometry && in_wine import -window root -crop "${W}x${H}+${X}+${Y}" +repage /tmp/gui.png 2>/dev/null; then
        in_wine python3 "$GUI_IMAGE" screen /tmp/gui.png "$GUI_SKINS" 2>/dev/null || echo 0
    else
        echo 0
    fi
}

# wait_screen NUMBER SECONDS: waits for the screen NUMBER (without leading
# zeros), noting every screen seen on the way.
wait_screen() {
    deadline=$(($(cut -d. -f1 /proc/uptime) + $2))
    while [ $(cut -d. -f1 /proc/uptime) -lt $deadline ]; do
        shown=$(screen_shown)
        if [ "$shown" != "$last_shown" ]; then
            echo "$shown" >> $dir/gui.screens
            last_shown=$shown
        fi
        [ "$shown" = "$1" ] && return 0
        sleep 0.5
    done
    say "$test_case: no screen $1"
    return 1
}

click_at() {
    window_geometry && in_wine xdotool mousemove $((X + $1)) $((Y + $2)) click 1 && in_wine xdotool mousemove 1 1
}

# run_windows_gui: screen 05 for the mouse, OK, and Close on screen 09.
run_windows_gui() {
    dir=/out/$test_case
    last_shown=
    : > $dir/gui.screens
    in_wine xdotool mousemove 1 1
    in_wine timeout $windows_run_limit wine "$WINDOWS_GUI" > $dir/gui.out 2>&1 < /dev/null &
    gui=$!
    if wait_screen 5 120; then
        click_at 283 162
        wait_screen 9 $windows_run_limit && click_at 361 11
    fi
    wait $gui
    echo $? > $dir/gui.rc
    say "$test_case ended with $(cat $dir/gui.rc)"
    collect_windows_log
}

case_win_gui_update() {
    start_mouse r500-3.07 1316 2 && wait_for_windows 1316 && run_windows_gui
    stop_windows_mouse
}

# run_case NAME: the case NAME, when it is one of those asked for.
only=$(sed -n 's/.*zeltar\.cases=\([^ ]*\).*/\1/p' /proc/cmdline)
run_case() {
    test_case=$1
    if [ -n "$only" ] && ! echo ",$only," | grep -q ",$test_case,"; then return; fi
    mkdir -p /out/$test_case
    say "$test_case"
    case_$(echo $test_case | tr - _)
}

# The Windows cases one after another in one Wine, started before the first
# mouse comes, as on a desktop.
windows_cases() {
    nodes=$host/dev
    if ! start_wine_system; then
        say "the host's system could not be mounted for Wine"
        return
    fi
    start_wine
    for name in win-full-update win-up-to-date win-error-during-write win-gui-update; do run_case $name; done
    in_wine wineserver -k
}

if grep -q zeltar.windows /proc/cmdline; then
    windows_cases &
fi
for name in full-update other-model-update other-model-untraced up-to-date check-update-available bootloader-at-start \
    command-collection-second short-reply error-during-write unanswered-during-write unplug-during-write not-permitted \
    bootloader-not-permitted rule-applied-late; do
    nodes=/tmp/nodes-$name
    mkdir -p $nodes
    mknod $nodes/null c 1 3
    chmod 666 $nodes/null
    run_case $name &
done
wait

say "cases done"
stty -F /dev/ttyS1 raw -echo
tar -c -C /out . | gzip > /dev/ttyS1
sleep 1
reboot -f
