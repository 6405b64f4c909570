#!/usr/bin/env python3
"""Peak memory of one varnel-cli run over 1, 50 and 500 small files: a batch
should cost what its largest file costs, however many files are queued.

    bench/batch_memory.py <build-dir>/src/app/varnel-cli [counts...]

Each run is its own process; its peak resident set comes from the kernel's
accounting of that child (wait4), so nothing is sampled and nothing missed.
"""
import os
import shutil
import subprocess
import sys
import tempfile

CLI_BIN = sys.argv[1]
COUNTS = [int(c) for c in sys.argv[2:]] or [1, 50, 500]
FORMAT = "102"  # MPEG-4 in MP4: quick to encode, so the run is mostly bookkeeping


def peak_rss_kib(cmd):
    child = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"{' '.join(cmd[:6])} ... failed ({child.returncode}): {child.stderr.read().decode()[-2000:]}")
    return usage.ru_maxrss


def main():
    work = tempfile.mkdtemp(prefix="varnel-memory-bench-")
    try:
        clip = os.path.join(work, "clip.flv")
        subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y",
                        "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=1",
                        "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=1",
                        "-c:v", "flv1", "-q:v", "3", "-c:a", "libmp3lame", "-shortest", clip], check=True)
        sources = os.path.join(work, "in")
        os.mkdir(sources)
        names = []
        for i in range(max(COUNTS)):
            name = os.path.join(sources, f"clip{i:04d}.flv")
            shutil.copyfile(clip, name)
            names.append(name)
        config = os.path.join(work, "config")
        os.mkdir(config)
        results = {}
        for count in COUNTS:
            out = os.path.join(work, f"out{count}")
            results[count] = peak_rss_kib([CLI_BIN, "-q", "--config-dir", config, "--output-dir", out,
                                           "--format", FORMAT] + names[:count])
            shutil.rmtree(out)
        base = results[COUNTS[0]]
        print(f"{'files':>6} {'peak RSS':>10} {'vs ' + str(COUNTS[0]):>8}")
        for count in COUNTS:
            print(f"{count:>6} {results[count] / 1024:>7.1f} MiB {results[count] / base:>7.3f}x")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
