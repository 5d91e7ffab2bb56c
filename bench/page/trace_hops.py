#!/usr/bin/env python3
"""Where a page call's time goes inside the launcher's process, from a Wine relay trace.

Run the page benchmark on the launcher alone, one call at a time, with Wine tracing the few
calls each hop makes (in the benchmark's prefix, inside its Wine and Chromium sessions):

    wine64 reg add 'HKCU\\Software\\Wine\\Debug' /v RelayInclude /f /d \\
      'ws2_32.send;ws2_32.recv;kernel32.WriteFile;kernel32.ReadFile;user32.PostMessageW;user32.DispatchMessageW'
    WINEDEBUG=+timestamp,+pid,+tid,+relay wine64 bench_page.exe --only launcher --rounds 1 \\
      --calls 300 --burst 1 --inflight 1 --launcher-output 2> trace.txt
    wine64 reg delete 'HKCU\\Software\\Wine\\Debug' /v RelayInclude /f
    bench/page/trace_hops.py trace.txt

Prints the mean of each hop over all calls. Wine stamps to the millisecond, so single values
are coarse; the means over hundreds of calls are not. Tracing slows every traced call a
little: compare the hops with each other rather than with the benchmark's own figures.

The hops, as the trace shows them: the stand-in's socket reader receives the binding call
and posts its task (message 0x8057) to the UI thread, which raises WebMessageReceived; the
launcher's engine hands the call to a closure of its own (its wake, 0x8000) that writes the
CALL line; the benchmark answers with a RET line (41 bytes: a 32-digit id); the launcher's
wire reader posts the engine wake; the UI thread routes the reply, and the stand-in sends
Runtime.evaluate.
"""
import re
import statistics
import sys

STANDIN_TASK = "msg=8057"
ENGINE_WAKE = "WM_USER+31744"
RET_LENGTH = ",00000029,"

HOPS = [
    "stand-in: binding received -> its UI task runs",
    "launcher: WebMessageReceived -> its closure runs",
    "launcher: closure runs -> CALL written",
    "pipe and backend: CALL written -> RET written",
    "pipe: RET written -> launcher's wire reader posts",
    "launcher: posted -> UI thread routes the reply",
    "launcher, stand-in: reply routed -> Runtime.evaluate sent",
    "browser: Runtime.evaluate sent -> next message received",
]


def main(path):
    line = re.compile(r"^(\d+\.\d+):([0-9a-f]+):([0-9a-f]+):(Call|Ret)\s+(.*)$")
    events = []
    with open(path, errors="replace") as f:
        for text in f:
            m = line.match(text)
            if m:
                events.append((float(m.group(1)) * 1000, m.group(2), m.group(3), m.group(4), m.group(5)))
    sends = [e for e in events if e[3] == "Call" and e[4].startswith("ws2_32.send")]
    if not sends:
        sys.exit("no ws2_32.send in the trace: was RelayInclude set?")
    launcher = max({e[1] for e in sends}, key=lambda p: sum(1 for e in sends if e[1] == p))
    others = {e[1] for e in events} - {launcher}
    if not others:
        sys.exit("only one process in the trace")
    bench = max(others, key=lambda p: sum(1 for e in events if e[1] == p))
    own = [e for e in events if e[1] == launcher]
    ui = max({e[2] for e in own if e[4].startswith("user32.DispatchMessageW")},
             key=lambda t: sum(1 for e in own if e[2] == t))
    socket_reader = {e[2] for e in own if e[4].startswith("ws2_32.recv")} - {ui}
    wire_reader = {e[2] for e in own if e[4].startswith("KERNEL32.ReadFile")} - {ui}

    hops = {h: [] for h in HOPS}
    received = task = call = ret = posted = sent = None
    wakes = []
    for t, pid, tid, kind, what in events:
        if pid == launcher and tid in socket_reader and kind == "Ret" and what.startswith("ws2_32.recv"):
            received = t
            if sent is not None:
                hops[HOPS[7]].append(t - sent)
                sent = None
        elif pid == launcher and tid == ui and kind == "Call" and what.startswith("window proc"):
            if STANDIN_TASK in what:
                task = (t, received)
            elif ENGINE_WAKE in what:
                wakes.append(t)
        elif pid == launcher and tid == ui and kind == "Call" and what.startswith("KERNEL32.WriteFile"):
            if task and task[1] is not None and wakes and wakes[-1] >= task[0]:
                hops[HOPS[0]].append(task[0] - task[1])
                hops[HOPS[1]].append(wakes[-1] - task[0])
                hops[HOPS[2]].append(t - wakes[-1])
            call = t
            wakes = []
        elif pid == bench and kind == "Call" and what.startswith("KERNEL32.WriteFile") and RET_LENGTH in what:
            if call is not None:
                hops[HOPS[3]].append(t - call)
                call = None
            ret = t
        elif pid == launcher and tid in wire_reader and kind == "Call" and what.startswith("user32.PostMessageW"):
            if ret is not None:
                hops[HOPS[4]].append(t - ret)
                ret = None
            posted = t
            wakes = []
        elif pid == launcher and tid == ui and kind == "Call" and what.startswith("ws2_32.send"):
            if posted is not None and wakes:
                hops[HOPS[5]].append(wakes[0] - posted)
                hops[HOPS[6]].append(t - wakes[-1])
                sent = t
            posted = None
            wakes = []
    print("launcher process %s (UI thread %s), backend process %s" % (launcher, ui, bench))
    for h in HOPS:
        v = hops[h]
        if v:
            print("%-58s %5.2f ms  (%d calls)" % (h, statistics.mean(v), len(v)))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
