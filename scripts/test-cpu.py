#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the tests CTest knows, as CTest would (its commands, environments, working folders,
timeouts, resource locks, longest first), and measures each one's processor time: user and
system seconds of the test and of every process it started, including the ones it left
behind for a moment (Xvfb, daemons) — each test runs under a small reaper that adopts them.

scripts/test runs it in place of ctest when VELQ_TEST_CPU is set (the services the tests
need are up then):

    VELQ_TEST_CPU=1 scripts/test                  every test, table of the top 30
    VELQ_TEST_CPU=1 scripts/test -L app           one area (-L, -R, -E go to ctest -N)

Prints a table of the costliest tests and the totals; writes every test's figures to
<build>/test-cpu.tsv and each test's output to <build>/test-cpu-logs/.
"""
import argparse
import ctypes
import heapq
import json
import os
import re
import resource
import signal
import subprocess
import sys
import threading
import time

PR_SET_CHILD_SUBREAPER = 36


def reap(argv):
    """Run argv as a child; adopt and wait for every descendant; print our children's rusage."""
    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    timeout = float(os.environ.pop("VELQ_TEST_CPU_TIMEOUT", "0") or 0)
    result_fd = int(os.environ.pop("VELQ_TEST_CPU_FD"))
    start = time.monotonic()
    child = subprocess.Popen(argv, start_new_session=True, pass_fds=())
    status = None
    timed_out = False
    stragglers = False
    while True:
        if status is None and timeout and time.monotonic() - start > timeout:
            timed_out = True
            try:
                os.killpg(child.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            pid, st, _ = os.wait4(-1, os.WNOHANG)
        except ChildProcessError:
            break
        if pid == 0:
            # Descendants left once the test itself has ended get five seconds, then are stopped.
            if status is not None and time.monotonic() - ended > 5:
                stragglers = True
                for p in os.listdir("/proc"):
                    if p.isdigit():
                        try:
                            with open(f"/proc/{p}/stat") as f:
                                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                            if ppid == os.getpid():
                                os.kill(int(p), signal.SIGKILL)
                        except (OSError, ValueError, IndexError):
                            pass
            time.sleep(0.02)
            continue
        if pid == child.pid:
            status = os.waitstatus_to_exitcode(st)
            ended = time.monotonic()
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    os.write(result_fd, json.dumps({
        "status": status, "user": usage.ru_utime, "sys": usage.ru_stime, "maxrss_kb": usage.ru_maxrss,
        "wall": ended - start if status is not None else time.monotonic() - start,
        "timed_out": timed_out, "stragglers": stragglers}).encode())
    os.close(result_fd)


def properties(test):
    return {p["name"]: p["value"] for p in test.get("properties", [])}


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--reap":
        reap(sys.argv[2:])
        return 0
    parser = argparse.ArgumentParser()
    parser.add_argument("--test-dir", required=True)
    parser.add_argument("-j", type=int, default=2)
    parser.add_argument("--top", type=int, default=int(os.environ.get("VELQ_TEST_CPU_TOP", "30")))
    args, ctest_args = parser.parse_known_args()
    ctest_args = [a for a in ctest_args if a not in ("--output-on-failure",)]
    listing = subprocess.run(["ctest", "--test-dir", args.test_dir, "--show-only=json-v1", *ctest_args],
                             check=True, capture_output=True, text=True).stdout
    tests = json.loads(listing)["tests"]
    logs = os.path.join(args.test_dir, "test-cpu-logs")
    os.makedirs(logs, exist_ok=True)

    # Longest first, as CTest orders by COST (and then by its own earlier timings).
    timings = {}
    cost_file = os.path.join(args.test_dir, "Testing", "Temporary", "CTestCostData.txt")
    if os.path.exists(cost_file):
        with open(cost_file) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3:
                    timings[parts[0]] = float(parts[2])
    def cost(t):
        p = properties(t)
        return max(float(p.get("COST", 0) or 0), timings.get(t["name"], 0))
    queue = sorted(tests, key=cost, reverse=True)

    results = {}
    locks_held = set()
    running = {}
    lock = threading.Condition()

    def run(test):
        p = properties(test)
        env = dict(os.environ)
        for e in p.get("ENVIRONMENT", []):
            k, _, v = e.partition("=")
            env[k] = v
        env["VELQ_TEST_CPU_TIMEOUT"] = str(p.get("TIMEOUT", 1500))
        r, w = os.pipe()
        env["VELQ_TEST_CPU_FD"] = str(w)
        name = test["name"]
        with open(os.path.join(logs, re.sub(r"[^\w.-]", "_", name) + ".log"), "wb") as log:
            proc = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--reap", *test["command"]],
                                    cwd=p.get("WORKING_DIRECTORY") or None, env=env, stdout=log,
                                    stderr=subprocess.STDOUT, pass_fds=(w,))
            os.close(w)
            data = b""
            while chunk := os.read(r, 65536):
                data += chunk
            os.close(r)
            proc.wait()
        try:
            res = json.loads(data)
        except ValueError:
            res = {"status": -1, "user": 0, "sys": 0, "wall": 0, "timed_out": False, "stragglers": False}
        with open(os.path.join(logs, re.sub(r"[^\w.-]", "_", name) + ".log"), "rb") as f:
            out = f.read().decode(errors="replace")
        passed = res["status"] == 0 and not res["timed_out"]
        for rx in p.get("FAIL_REGULAR_EXPRESSION", []) or []:
            if re.search(rx, out):
                passed = False
        if "[  SKIPPED ]" in out and re.search(r"\[  SKIPPED \] \d+ test", out):
            res["skipped"] = True
        res["passed"] = passed
        with lock:
            results[name] = res
            for l in p.get("RESOURCE_LOCK", []) or []:
                locks_held.discard(l)
            del running[name]
            lock.notify_all()
        mark = "ok " if passed else "FAIL"
        print(f"  {mark} {name:60s} cpu {res['user'] + res['sys']:7.1f} s  wall {res['wall']:6.1f} s", flush=True)

    t0 = time.monotonic()
    usage0 = resource.getrusage(resource.RUSAGE_CHILDREN)
    with lock:
        while queue or running:
            started = False
            for i, test in enumerate(queue):
                p = properties(test)
                need = set(p.get("RESOURCE_LOCK", []) or [])
                serial = p.get("RUN_SERIAL", False)
                if len(running) >= args.j or need & locks_held or (serial and running):
                    continue
                if any(properties(t).get("RUN_SERIAL") for t in running.values()):
                    break
                locks_held |= need
                running[test["name"]] = test
                threading.Thread(target=run, args=(test,), daemon=True).start()
                del queue[i]
                started = True
                break
            if not started:
                lock.wait()
    wall = time.monotonic() - t0
    usage1 = resource.getrusage(resource.RUSAGE_CHILDREN)
    total_cpu = sum(r["user"] + r["sys"] for r in results.values())

    with open(os.path.join(args.test_dir, "test-cpu.tsv"), "w") as f:
        f.write("test\tcpu_s\tuser_s\tsys_s\twall_s\tpassed\n")
        for name, r in sorted(results.items(), key=lambda kv: -(kv[1]["user"] + kv[1]["sys"])):
            f.write(f"{name}\t{r['user'] + r['sys']:.2f}\t{r['user']:.2f}\t{r['sys']:.2f}\t{r['wall']:.2f}\t{int(r['passed'])}\n")
    print(f"\ntest-cpu: the {min(args.top, len(results))} costliest of {len(results)} tests (processor seconds, user+system)")
    print(f"  {'test':60s} {'cpu s':>8s} {'wall s':>8s}")
    for name, r in sorted(results.items(), key=lambda kv: -(kv[1]["user"] + kv[1]["sys"]))[:args.top]:
        print(f"  {name:60s} {r['user'] + r['sys']:8.1f} {r['wall']:8.1f}")
    failed = [n for n, r in results.items() if not r["passed"]]
    print(f"test-cpu: {len(results) - len(failed)} passed, {len(failed)} failed; "
          f"processor {total_cpu:.0f} s, wall {wall:.0f} s with -j{args.j}")
    for n in failed:
        print(f"  failed: {n} (log: {logs})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
