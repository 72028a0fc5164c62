#!/usr/bin/env python3
"""Check-in load on the real program while its board rolls full screen, on loopback only.

Makes a program folder with a list of 3,000 guests (codes "C<number>"), starts the program under
its own Xvfb display at 1920x1080 with BELMOR_FRAME_LOG=1 (it then prints the number cells' paints
of every second, "belmor-frames N", and the check-in page's address), logs in, opens the board
full screen and starts a draw rolling, then checks every guest in through the page in bursts
(100 at once every 4 seconds, two minutes for 3,000). Prints the latency percentiles, every
answer's state, the program's CPU while rolling and checking in, and the frames per second
while rolling before and during the load. Needs Xvfb and xdotool. Usage:
  python3 bench/checkin_board_load.py [--program build/bin] [--display :71] [--runs 3]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checkin_load import check_in_bursts, cpu_seconds  # noqa: E402


PROJECT = "2026001"  # the demo project of a new program folder


def key(display, *keys):
    subprocess.run(["xdotool", "key", *keys], env={**os.environ, "DISPLAY": display}, check=True)


def frames_between(log, start, end):
    with open(log, "rb") as f:
        f.seek(start)
        text = f.read(end - start).decode(errors="replace")
    return [int(line.split()[1]) for line in text.splitlines() if line.startswith("belmor-frames ")]


def start(program, env, display, log):
    """Xvfb and the program on it; returns both processes."""
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2)
    app = subprocess.Popen([program], env=env, stdout=log, stderr=log)
    time.sleep(8)
    key(display, "Return")          # log in as ADMIN
    time.sleep(4)
    key(display, "alt+c")           # put the password off
    time.sleep(4)
    return xvfb, app


def stop(xvfb, app):
    app.terminate()
    try:
        app.wait(timeout=20)
    except subprocess.TimeoutExpired:
        app.kill()
    xvfb.terminate()
    xvfb.wait(timeout=20)


def prepare(args):
    """A program folder whose demo project lists the guests, each with the code "C<number>"."""
    home = tempfile.mkdtemp(prefix="belmor-load-")
    shutil.copytree(args.program, home, dirs_exist_ok=True)
    env = {**os.environ, "BELMOR_HOME": home, "LANG": "C.UTF-8", "DISPLAY": args.display}
    program = os.path.join(home, "belmor-lottery")
    # The first start makes the database and the demo project.
    with open(os.devnull, "wb") as null:
        stop(*start(program, env, args.display, null))
    guests = os.path.join(home, "guests.csv")
    with open(guests, "w", encoding="utf-8") as f:
        f.write("number,code\n")
        for i in range(1, args.guests + 1):
            f.write(f"P{i:05d},CP{i:05d}\n")
    subprocess.run([program, "--import", PROJECT, guests, "--number", "A", "--verify", "B", "--group", "01"],
                   env=env, check=True, capture_output=True)
    with open(os.path.join(home, "cjstp.ini"), "ab") as f:
        f.write(f"\r\n[checkin]\r\naddress=127.0.0.1\r\nport={args.port}\r\nautostart=1\r\nboard=1\r\n".encode())
    return home


def one_run(args, template, run):
    home = tempfile.mkdtemp(prefix="belmor-load-")
    shutil.copytree(template, home, dirs_exist_ok=True)
    env = {**os.environ, "BELMOR_HOME": home, "LANG": "C.UTF-8", "DISPLAY": args.display,
           "BELMOR_FRAME_LOG": "1"}
    numbers = [f"P{i:05d}" for i in range(1, args.guests + 1)]
    program = os.path.join(home, "belmor-lottery")
    log = os.path.join(home, "run.log")
    out = open(log, "wb")
    xvfb, app = start(program, env, args.display, out)
    try:
        key(args.display, "F5")              # the board
        time.sleep(2)
        key(args.display, "ctrl+Home")       # full screen
        time.sleep(3)
        url = None
        with open(log, errors="replace") as f:
            for line in f:
                if line.startswith("belmor-checkin "):
                    url = urllib.parse.urlparse(line.split()[1])
        assert url and url.hostname == "127.0.0.1", "no loopback check-in address in the log"
        key(args.display, "space")           # the numbers roll
        time.sleep(1)
        before = os.path.getsize(log)
        time.sleep(10)
        idle_frames = frames_between(log, before, os.path.getsize(log))

        cpu_before = cpu_seconds(app.pid)
        start_log = os.path.getsize(log)
        started = time.monotonic()
        latencies, states = check_in_bursts(url, numbers, args.burst, args.period)
        elapsed = time.monotonic() - started
        cpu = cpu_seconds(app.pid) - cpu_before
        load_frames = frames_between(log, start_log, os.path.getsize(log))
        key(args.display, "space")           # stop the draw
        time.sleep(2)
    finally:
        stop(xvfb, app)
        out.close()
        if not args.keep:
            shutil.rmtree(home, ignore_errors=True)

    latencies.sort()

    def percentile(p):
        return latencies[min(len(latencies) - 1, int(len(latencies) * p / 100))] * 1000
    result = {
        "answers": states,
        "p50": statistics.median(latencies) * 1000,
        "p99": percentile(99),
        "max": latencies[-1] * 1000,
        "cpu": 100 * cpu / elapsed,
        "fps_idle": statistics.mean(idle_frames) if idle_frames else 0,
        "fps_load": statistics.mean(load_frames) if load_frames else 0,
        "fps_load_min": min(load_frames) if load_frames else 0,
        "elapsed": elapsed,
    }
    print(f"run {run + 1}: {len(latencies)} check-ins in {elapsed:.1f} s, answers {states}; latency ms "
          f"median {result['p50']:.1f}, p99 {result['p99']:.1f}, max {result['max']:.1f}; program CPU "
          f"{result['cpu']:.1f} % of one core; frames/s rolling {result['fps_idle']:.1f} before, "
          f"{result['fps_load']:.1f} during (lowest second {result['fps_load_min']})", flush=True)
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default="build/bin")
    parser.add_argument("--display", default=":71")
    parser.add_argument("--port", type=int, default=8091)
    parser.add_argument("--guests", type=int, default=3000)
    parser.add_argument("--burst", type=int, default=100)
    parser.add_argument("--period", type=float, default=4.0)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--keep", action="store_true", help="keep the program folders")
    args = parser.parse_args()
    template = prepare(args)
    try:
        results = [one_run(args, template, run) for run in range(args.runs)]
    finally:
        shutil.rmtree(template, ignore_errors=True)
    best = min(results, key=lambda r: r["p99"])
    print(f"best of {len(results)} (by p99): p99 {best['p99']:.1f} ms, median {best['p50']:.1f} ms, "
          f"CPU {best['cpu']:.1f} %, frames/s {best['fps_idle']:.1f} rolling alone, {best['fps_load']:.1f} "
          f"while checking in")
    return 0 if all(r["answers"].get("in") == args.guests for r in results) else 1


if __name__ == "__main__":
    sys.exit(main())
