#!/usr/bin/env python3
"""Times varnel-cli with the default profiles of H.265 (112), VP9 (113) and
AV1 (114) against the ffmpeg command line with the same settings, alternating
the two in one run, and prints each wall-time ratio (goal: at most 1.0x).

    bench/modern_compare.py <build-dir>/src/app/varnel-cli [rounds] [seconds]

The source is an H.264 + AAC FLV at 1280x720, 25 fps. Both sides keep the
source's size and rate, as the default profiles do.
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
SECONDS = int(sys.argv[3]) if len(sys.argv) > 3 else 10

# code: (extension, the ffmpeg arguments of its default profile)
FORMATS = {
    112: ("mp4", ["-c:v", "libx265", "-preset", "fast", "-crf", "28", "-x265-params", "log-level=error",
                  "-tag:v", "hvc1", "-c:a", "aac", "-b:a", "128k", "-ar", "44100", "-ac", "2"]),
    113: ("webm", ["-c:v", "libvpx-vp9", "-row-mt", "1", "-deadline", "good", "-cpu-used", "4", "-crf", "33",
                   "-b:v", "0", "-c:a", "libopus", "-b:a", "128k", "-ar", "48000", "-ac", "2"]),
    114: ("mkv", ["-c:v", "libsvtav1", "-preset", "10", "-crf", "35",
                  "-c:a", "libopus", "-b:a", "128k", "-ar", "48000", "-ac", "2"]),
}
NAMES = {112: "H.265", 113: "VP9", 114: "AV1"}


def timed(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    work = tempfile.mkdtemp(prefix="varnel-modern-bench-")
    try:
        clip = os.path.join(work, "clip.flv")
        subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y",
                        "-f", "lavfi", "-i", f"testsrc2=size=1280x720:rate=25:duration={SECONDS}",
                        "-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=44100:duration={SECONDS}",
                        "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", clip], check=True)
        config = os.path.join(work, "config")
        os.mkdir(config)
        print(f"{'format':>7} {'varnel-cli':>11} {'ffmpeg':>9} {'ratio':>7}")
        for code, (ext, args) in FORMATS.items():
            ours, theirs = [], []
            for _ in range(ROUNDS):
                out = os.path.join(work, "ours")
                shutil.rmtree(out, ignore_errors=True)
                ours.append(timed([CLI_BIN, "-q", "--config-dir", config, "--output-dir", out,
                                   "--format", str(code), clip]))
                theirs.append(timed(["ffmpeg", "-v", "error", "-nostdin", "-y", "-i", clip] + args +
                                    [os.path.join(work, "theirs." + ext)]))
            a, b = statistics.median(ours), statistics.median(theirs)
            print(f"{NAMES[code]:>7} {a:>10.2f}s {b:>8.2f}s {a / b:>6.2f}x")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
