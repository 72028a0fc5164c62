#!/usr/bin/env python3
"""Load on the guests' check-in server, on loopback only and bounded.

Starts build/tests/checkin_host with 3,000 guests, then checks them all in within two minutes:
bursts of 100 requests at once, one burst every 4 seconds (25 a second on average). Prints the
latency percentiles, the answers' states and the server's CPU time; every check-in must be
answered "in". Usage: python3 bench/checkin_load.py [--host build/tests/checkin_host]
[--guests 3000] [--burst 100] [--period 4]
"""
import argparse
import concurrent.futures
import http.client
import json
import os
import statistics
import subprocess
import sys
import time
import urllib.parse


def check_in_bursts(url, numbers, burst, period):
    """Checks the numbers in, `burst` at once every `period` seconds; the latencies and a count
    of each answer's state."""
    latencies, states = [], {}
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(max_workers=burst) as pool:
        for index, first in enumerate(range(0, len(numbers), burst)):
            wait = started + index * period - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            for latency, state in pool.map(lambda n: check_in(url, n), numbers[first:first + burst]):
                latencies.append(latency)
                states[state] = states.get(state, 0) + 1
    return latencies, states


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def check_in(url, number):
    body = urllib.parse.urlencode({"number": number, "code": "C" + number})
    started = time.perf_counter()
    connection = http.client.HTTPConnection(url.hostname, url.port, timeout=30)
    try:
        connection.request("POST", url.path + "checkin", body,
                           {"Content-Type": "application/x-www-form-urlencoded"})
        reply = connection.getresponse()
        state = json.loads(reply.read()).get("state")
    except Exception as error:  # a refused or dropped request counts as unanswered
        state = "error: " + type(error).__name__
    finally:
        connection.close()
    return time.perf_counter() - started, state


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", default="build/tests/checkin_host")
    parser.add_argument("--guests", type=int, default=3000)
    parser.add_argument("--burst", type=int, default=100)
    parser.add_argument("--period", type=float, default=4.0)
    args = parser.parse_args()

    host = subprocess.Popen([args.host, "--guests", str(args.guests)], stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, text=True)
    url = urllib.parse.urlparse(host.stdout.readline().strip())
    assert url.hostname in ("127.0.0.1", "localhost"), "loopback only"
    numbers = [f"P{i:05d}" for i in range(1, args.guests + 1)]
    cpu_before = cpu_seconds(host.pid)
    started = time.monotonic()
    latencies, states = check_in_bursts(url, numbers, args.burst, args.period)
    elapsed = time.monotonic() - started
    cpu = cpu_seconds(host.pid) - cpu_before
    host.stdin.write("quit\n")
    host.stdin.flush()
    host.wait(timeout=30)

    latencies.sort()
    def percentile(p):
        return latencies[min(len(latencies) - 1, int(len(latencies) * p / 100))] * 1000
    print(f"check-ins: {len(latencies)} in {elapsed:.1f} s, answers {states}")
    print(f"latency ms: median {statistics.median(latencies) * 1000:.1f}, p95 {percentile(95):.1f}, "
          f"p99 {percentile(99):.1f}, max {latencies[-1] * 1000:.1f}")
    print(f"server CPU: {cpu:.2f} s ({100 * cpu / elapsed:.1f} % of one core)")
    return 0 if states.get("in") == len(numbers) else 1


if __name__ == "__main__":
    sys.exit(main())
