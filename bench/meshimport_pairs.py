#!/usr/bin/env python3
"""Whole meshimport runs of two builds, in alternating pairs.

    meshimport_pairs.py BUILD BASE MODEL... [--rounds N] [--memory]

Each round runs BUILD's and BASE's meshimport once on each model, as whole
processes from start to end (the program, its render device, the model
reader it starts, the scene it saves), the build that goes first changing
every round, so that neither pays alone for what the machine did before.
Per model it reports the median over the rounds of each build's wall time
and CPU time (user and system of meshimport and the processes it waited
for, the model reader among them) in milliseconds, and BUILD over BASE for
both. With --memory it samples, every half millisecond, the resident memory
of each run's process tree (meshimport and the programs it started) and
reports the highest sum at one moment; the sampling costs time, so the
times of such a run are not the ones to report.

A build folder is one made with -DCMAKE_BUILD_TYPE=RelWithDebInfo, holding
tools/meshimport (and modelreader beside it where the build has one).
"""

import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def resident_mib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return 0.0


def process_tree(pid):
    """The process and every process it started that still runs."""
    tree, pending = [], [pid]
    while pending:
        current = pending.pop()
        tree.append(current)
        try:
            for task in os.listdir(f"/proc/{current}/task"):
                with open(f"/proc/{current}/task/{task}/children") as children:
                    pending.extend(int(child) for child in children.read().split())
        except OSError:
            pass
    return tree


class TreeSampler:
    """The highest resident sum of a process tree while it runs."""

    def __init__(self, pid):
        self.pid = pid
        self.peak = 0.0
        self.running = True
        self.thread = threading.Thread(target=self.sample)
        self.thread.start()

    def sample(self):
        while self.running:
            self.peak = max(self.peak, sum(resident_mib(p) for p in process_tree(self.pid)))
            time.sleep(0.0005)

    def stop(self):
        self.running = False
        self.thread.join()
        return self.peak


def run_once(build, model, scene, memory):
    """Wall ms, CPU ms and the sampled peak MiB (0 without --memory)."""
    program = os.path.join(build, "tools", "meshimport")
    env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"))
    start = time.perf_counter()
    child = subprocess.Popen([program, model, scene], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    sampler = TreeSampler(child.pid) if memory else None
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    peak = sampler.stop() if sampler else 0.0
    if child.returncode != 0:
        sys.exit(f"{program} {model} failed with {child.returncode}")
    return 1000.0 * wall, 1000.0 * (usage.ru_utime + usage.ru_stime), peak


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("base")
    parser.add_argument("models", nargs="+")
    parser.add_argument("--rounds", type=int, default=20)
    parser.add_argument("--memory", action="store_true")
    args = parser.parse_args()
    builds = [os.path.abspath(args.build), os.path.abspath(args.base)]
    with tempfile.TemporaryDirectory() as scratch:
        scene = os.path.join(scratch, "out.cvscene")
        header = f"{'model':<16} {'wall ms':>17} {'ratio':>6} {'cpu ms':>17} {'ratio':>6}"
        if args.memory:
            header += f" {'peak sum MiB':>17} {'ratio':>6}"
        print(f"build {builds[0]} against base {builds[1]}, medians of {args.rounds} alternating pairs")
        print(header)
        for model in args.models:
            results = {0: [], 1: []}
            for build in builds:
                run_once(build, model, scene, False)
            for round_index in range(args.rounds):
                order = (0, 1) if round_index % 2 == 0 else (1, 0)
                for side in order:
                    results[side].append(run_once(builds[side], model, scene, args.memory))
            medians = [[statistics.median(r[k] for r in results[side]) for k in range(3)] for side in (0, 1)]
            line = f"{os.path.basename(model):<16}"
            for k in range(3 if args.memory else 2):
                line += f" {medians[0][k]:>8.1f} {medians[1][k]:>8.1f} {medians[0][k] / medians[1][k]:>6.2f}"
            print(line, flush=True)


if __name__ == "__main__":
    main()
