#!/usr/bin/env python3
"""Two files at once against one at a time, side by side.

Makes ten 20 s 640x360 FLV1 + MP3 clips, then in each round converts the ten
with varnel-cli to "AVI Video" (104, MPEG-4) and to "MPEG-2 Video" (101), once
with --jobs 1 and once with --jobs 2 (the order alternating between rounds).
Prints the median wall times and the throughput of 2 at once against 1.

    bench/jobs_compare.py <build-dir>/src/app/varnel-cli [rounds]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CLI_BIN = sys.argv[1]
ROUNDS = int(sys.argv[2]) if len(sys.argv) > 2 else 3
CLIPS = 10
SECONDS = 20
FORMATS = {"104": "AVI Video (MPEG-4)", "101": "MPEG-2 Video"}


def timed(cmd):
    start = time.perf_counter()
    proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if proc.returncode != 0:
        sys.exit(f"failed: {' '.join(cmd)}\n{proc.stderr.decode(errors='replace')}")
    return wall


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.mkdir(folder)
    return folder


def main():
    work = tempfile.mkdtemp(prefix="varnel-jobs-bench-")
    clips = []
    for i in range(CLIPS):
        clip = os.path.join(work, f"clip{i}.flv")
        subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y",
                        "-f", "lavfi", "-i", f"testsrc2=size=640x360:rate=25:duration={SECONDS}",
                        "-f", "lavfi", "-i", f"sine=frequency={300 + 20 * i}:sample_rate=44100:duration={SECONDS}",
                        "-c:v", "flv1", "-q:v", "4", "-c:a", "libmp3lame", "-b:a", "96k", "-shortest", clip],
                       check=True)
        clips.append(clip)
    config = os.path.join(work, "config")
    os.mkdir(config)
    times = {(code, jobs): [] for code in FORMATS for jobs in (1, 2)}
    for r in range(ROUNDS):
        for code in FORMATS:
            order = (1, 2) if r % 2 == 0 else (2, 1)
            for jobs in order:
                out = fresh(os.path.join(work, f"out{code}_{jobs}"))
                times[(code, jobs)].append(timed([CLI_BIN, "--config-dir", config, "--format", code,
                                                  "--output-dir", out, "--jobs", str(jobs), "-q"] + clips))
            print(f"round {r + 1} {FORMATS[code]}: 1 at a time {times[(code, 1)][-1]:.2f} s, "
                  f"2 at once {times[(code, 2)][-1]:.2f} s", flush=True)
    print(f"{CLIPS} x {SECONDS} s 640x360 FLV1+MP3 clips, {os.cpu_count()} cores, median of {ROUNDS}:")
    for code, name in FORMATS.items():
        one, two = (statistics.median(times[(code, jobs)]) for jobs in (1, 2))
        print(f"  {name}: 1 at a time {one:.2f} s, 2 at once {two:.2f} s, throughput {one / two:.2f}x")
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
