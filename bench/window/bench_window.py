#!/usr/bin/env python3
"""Start-up and memory benchmark of the real program window.

Starts a virtual X server (and a window manager when one is installed),
launches the program with its benchmark probe on, and prints:
  - launch to window map, and the colour of the window's first frame;
  - launch to the first frame with content (sampled from the X window) and
    launch to the page's own start-up marks: frame painted, engine state
    painted, both editors usable;
  - proportional set size (PSS) of the program, the web view's network
    process and web process, after start and after 200 and N analyses run
    by pressing the page's run button.

  bench_window.py --program build/release/app/tessor-cabrel [--display :121]
                  [--analyses 1000] [--cpus 0-3] [--json out.json]
"""

import argparse
import ctypes
import ctypes.util
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time

SCREEN = (1600, 1000)


# --- X window sampling through libX11 -------------------------------------

class XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)),
        ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormaps", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class Screen:
    """Grabs a window's pixels and tells a blank (one-colour) frame from one with content."""

    def __init__(self, display):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XGetImage.restype = ctypes.POINTER(XImage)
        self.x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                     ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        self.x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
        self.x.XFree.argtypes = [ctypes.c_void_p]
        self.x.XSetErrorHandler(ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0))
        self.dpy = self.x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display}")

    def sample(self, window):
        """(one colour as #rrggbb or None, width, height), or None when the window cannot be read."""
        attributes = XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.dpy, window, ctypes.byref(attributes)) or attributes.map_state != 2:
            return None
        w, h = attributes.width, attributes.height
        image = self.x.XGetImage(self.dpy, window, 0, 0, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            return None
        try:
            img = image.contents
            if img.bits_per_pixel != 32:
                return None
            data = ctypes.string_at(img.data, img.bytes_per_line * h)
        finally:
            self.x.XFree(image.contents.data)
            self.x.XFree(image)
        first = data[:4]
        uniform = data.count(first) * 4 == len(data)
        colour = "#%02x%02x%02x" % (first[2], first[1], first[0])
        return (colour if uniform else None, w, h, data, img.bytes_per_line)


def write_ppm(path, shot):
    """Saves a grabbed frame (32-bit BGRX rows) as a binary PPM picture."""
    _, w, h, data, stride = shot
    rows = b"".join(data[y * stride:y * stride + w * 4] for y in range(h))
    rgb = bytearray(w * h * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = rows[2::4], rows[1::4], rows[0::4]
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (w, h) + bytes(rgb))


# --- processes and memory ---------------------------------------------------

def descendants(root):
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
            parents[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
        except (OSError, ValueError):
            pass
    found, frontier = [], [root]
    while frontier:
        pid = frontier.pop()
        found.append(pid)
        frontier.extend(child for child, parent in parents.items() if parent == pid)
    return found


def pss_mib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                if line.startswith("Pss:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


def memory(program_pid):
    """PSS in MiB by role: program, network process, web process, and the total."""
    roles = {"program": 0.0, "network": 0.0, "web": 0.0, "other": 0.0}
    for pid in descendants(program_pid):
        pss = pss_mib(pid)
        if pss is None:
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace")
        except OSError:
            continue
        if pid == program_pid:
            roles["program"] += pss
        elif "WebKitNetworkProcess" in command:
            roles["network"] += pss
        elif "WebKitWebProcess" in command:
            roles["web"] += pss
        elif "bwrap" not in command and "xdg-dbus-proxy" not in command:
            roles["other"] += pss
    roles["total"] = sum(roles.values())
    return {k: round(v, 1) for k, v in roles.items()}


# --- the run -----------------------------------------------------------------

def start_display(display):
    socket = f"/tmp/.X11-unix/X{display.lstrip(':')}"
    server = subprocess.Popen(["Xvfb", display, "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        if os.path.exists(socket):
            break
        time.sleep(0.025)
    else:
        server.kill()
        raise RuntimeError(f"the X server on {display} did not start")
    manager = None
    if shutil.which("openbox"):
        manager = subprocess.Popen(["openbox"], env={**os.environ, "DISPLAY": display},
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.5)
    return server, manager


def find_window(display, pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "Tessor Cabrel"],
                           env={**os.environ, "DISPLAY": display}, capture_output=True, text=True)
    ids = found.stdout.split()
    return int(ids[0]) if ids else None


def run(args):
    server, manager = start_display(args.display)
    program = None
    try:
        screen = Screen(args.display)
        env = {**os.environ, "DISPLAY": args.display, "TESSOR_CABREL_BENCH_ANALYSES": str(args.analyses)}
        env.pop("TESSOR_CABREL_SELF_CHECK", None)
        env.update(item.split("=", 1) for item in args.env)
        command = [os.path.abspath(args.program)]
        if args.cpus:
            command = ["taskset", "-c", args.cpus] + command
        log = open(args.log, "w") if args.log else None
        launched = time.time()
        # The web view writes the page's console lines to standard error.
        program = subprocess.Popen(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        reports = []
        lines_seen = threading.Condition()

        def read_output():
            for line in program.stdout:
                if log is not None:
                    log.write(line)
                    log.flush()
                match = re.search(r"tessor-bench (\{.*\})", line)
                with lines_seen:
                    if match:
                        reports.append((time.time(), json.loads(match.group(1))))
                    elif line.startswith("{"):
                        reports.append((time.time(), {"stage": "done", "result": line.strip()}))
                    lines_seen.notify_all()

        threading.Thread(target=read_output, daemon=True).start()
        pid = program.pid if not args.cpus else None

        # Window map and the first frames, sampled as fast as the grabs allow.
        window, mapped, frames = None, None, []
        deadline = launched + 20
        while time.time() < deadline and program.poll() is None:
            if pid is None:
                children = [p for p in descendants(program.pid) if p != program.pid]
                pid = program.pid if not children else children[0]
            if window is None:
                window = find_window(args.display, pid)
                if window is None:
                    time.sleep(0.005)
                    continue
            shot = screen.sample(window)
            now = time.time()
            if shot is None:
                continue
            if mapped is None:
                mapped = now
            if args.frames and (not frames or frames[-1][1] != shot[0] or shot[0] is None):
                write_ppm(os.path.join(args.frames, "frame-%05d.ppm" % ((now - launched) * 1000)), shot)
            frames.append((now, shot[0]))
            if shot[0] is None and now - mapped > 0.3 and not args.frames:
                break
            if args.frames and now - launched > 4:
                break
        first_colour = frames[0][1] if frames else None
        content = next((t for t, colour in frames if colour is None), None)
        blank_colours = sorted({colour for _, colour in frames if colour is not None})

        def wait_for(stage, count, timeout):
            end = time.time() + timeout
            with lines_seen:
                finished = lambda: stage != "done" and any(r["stage"] == "done" for _, r in reports)
                while sum(1 for _, r in reports if r["stage"] == stage) < count and time.time() < end:
                    if finished() or program.poll() is not None:
                        break
                    lines_seen.wait(0.5)
                return [r for _, r in reports if r["stage"] == stage][count - 1:count]

        started = wait_for("started", 1, 60)
        result = {"cpu": cpu_name(), "pinned": args.cpus or "no", "analyses": args.analyses}
        ms = lambda t: None if t is None else round((t - launched) * 1000)
        ms_epoch = lambda t: None if t is None else round(t - launched * 1000)
        result["window_mapped_ms"] = ms(mapped)
        result["first_frame_colour"] = first_colour
        result["blank_frame_colours"] = blank_colours
        result["first_content_frame_ms"] = ms(content)
        if started:
            s = started[0]
            result["page_frame_painted_ms"] = ms_epoch(s["frame_painted"])
            result["page_engine_state_painted_ms"] = ms_epoch(s["engine_state_painted"])
            result["page_editors_ready_ms"] = ms_epoch(s["editors_ready"])
            result["paint_entries_ms"] = {k: ms_epoch(v) for k, v in s["paints"].items()}
            time.sleep(4)
            result["pss_after_start_mib"] = memory(program.pid)
        for count in (1, 2):
            done = wait_for("analyses", count, 600)
            if not done:
                break
            time.sleep(4)
            result[f"pss_after_{done[0]['done']}_analyses_mib"] = memory(program.pid)
            result[f"seconds_for_{done[0]['done']}_analyses"] = round(done[0]["ms"] / 1000, 1)
        final = wait_for("done", 1, 30)
        if final:
            result["probe_result"] = final[0]["result"]
        return result
    finally:
        if program is not None and program.poll() is None:
            program.terminate()
            try:
                program.wait(10)
            except subprocess.TimeoutExpired:
                program.kill()
        for process in (manager, server):
            if process is not None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def cpu_name():
    try:
        out = subprocess.run(["lscpu"], capture_output=True, text=True).stdout
        return next(l.split(":", 1)[1].strip() for l in out.splitlines() if l.startswith("Model name"))
    except (OSError, StopIteration):
        return "unknown"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default="build/release/app/tessor-cabrel")
    parser.add_argument("--display", default=":121")
    parser.add_argument("--analyses", type=int, default=1000)
    parser.add_argument("--cpus", help="pin the program to these CPUs (taskset list)")
    parser.add_argument("--env", action="append", default=[], metavar="NAME=VALUE",
                        help="extra environment for the program, for trying a setting")
    parser.add_argument("--frames", help="save each new frame of the first 4 s in this folder (PPM)")
    parser.add_argument("--log", help="file for the program's output")
    parser.add_argument("--json", help="also write the figures to this file")
    args = parser.parse_args()
    if args.frames:
        os.makedirs(args.frames, exist_ok=True)
    result = run(args)
    text = json.dumps(result, indent=2)
    print(text)
    if args.json:
        with open(args.json, "w") as f:
            f.write(text + "\n")


if __name__ == "__main__":
    sys.exit(main())
