#!/usr/bin/env python3
"""Times a 60 s 640x360 conversion three ways, alternating them: plain, with
brightness, contrast and two watermark items ("edited"), and with a hook that
has nothing to draw ("idle": one item whose time lies after the clip). Prints
the median CPU time (user + sys) and wall time of each and their ratios to
plain. MPEG-4 in AVI by default; --h264 converts to H.264 in MP4 instead.

    bench/effects_compare.py <build-dir>/bench/varnel_effects_convert_bench [rounds] [--h264]

Build the benchmark with optimisation (CMAKE_BUILD_TYPE=Release).
"""
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time

ARGS = [a for a in sys.argv[1:] if not a.startswith("--")]
BENCH = ARGS[0]
ROUNDS = int(ARGS[1]) if len(ARGS) > 1 else 3
EXT = "mp4" if "--h264" in sys.argv else "avi"
JOBS = ("plain", "edited", "idle")


def run(cmd):
    """Wall and CPU (user + sys) seconds of one run of cmd."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def main():
    work = tempfile.mkdtemp(prefix="varnel-effects-bench-")
    clip = os.path.join(work, "clip.flv")
    subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y",
                    "-f", "lavfi", "-i", "testsrc2=size=640x360:rate=25:duration=60",
                    "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=60",
                    "-c:v", "flv1", "-q:v", "3", "-c:a", "libmp3lame", "-b:a", "128k", "-ar", "44100", "-ac", "2",
                    "-shortest", clip], check=True)
    walls = {job: [] for job in JOBS}
    cpus = {job: [] for job in JOBS}
    for _ in range(ROUNDS):
        for job in JOBS:
            out = os.path.join(work, f"{job}.{EXT}")
            wall, cpu = run([BENCH, job, clip, out])
            walls[job].append(wall)
            cpus[job].append(cpu)
            os.remove(out)
    plain_cpu = statistics.median(cpus["plain"])
    plain_wall = statistics.median(walls["plain"])
    print(f"{'MPEG-4 AVI' if EXT == 'avi' else 'H.264 MP4'}, 60 s 640x360, {ROUNDS} rounds, medians")
    for job in JOBS:
        cpu = statistics.median(cpus[job])
        wall = statistics.median(walls[job])
        print(f"{job:6}  cpu {cpu:6.2f} s ({', '.join(f'{t:.2f}' for t in cpus[job])})  "
              f"wall {wall:6.2f} s  cpu ratio {cpu / plain_cpu:.3f}  wall ratio {wall / plain_wall:.3f}")


if __name__ == "__main__":
    main()
