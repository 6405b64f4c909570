#!/usr/bin/env python3
"""Stream copy against re-encoding and against `ffmpeg -c copy`, side by side.

Makes a 60 s 1280x720 H.264 + AAC FLV, then in each round converts it with
varnel-cli to "MP4 - Original Video and Audio" (110, stream copy), to
"H.264/MPEG-4 AVC Video" (103) with that format's default profile, and with
`ffmpeg -c copy` to MP4. Prints the median wall times and the ratios.

    bench/streamcopy_compare.py <build-dir>/src/app/varnel-cli [rounds]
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
SECONDS = 60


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
    work = tempfile.mkdtemp(prefix="varnel-copy-bench-")
    clip = os.path.join(work, "clip.flv")
    subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y",
                    "-f", "lavfi", "-i", f"testsrc2=size=1280x720:rate=25:duration={SECONDS}",
                    "-f", "lavfi", "-i", f"sine=frequency=440:sample_rate=44100:duration={SECONDS}",
                    "-c:v", "libx264", "-preset", "veryfast", "-b:v", "2500k", "-pix_fmt", "yuv420p", "-g", "50",
                    "-c:a", "aac", "-b:a", "128k", "-shortest", clip], check=True)
    config = os.path.join(work, "config")
    os.mkdir(config)
    times = {"copy": [], "reencode": [], "ffmpeg": []}
    for r in range(ROUNDS):
        out = fresh(os.path.join(work, "copy"))
        times["copy"].append(timed([CLI_BIN, "--config-dir", config, "--format", "110", "--output-dir", out, clip]))
        out = fresh(os.path.join(work, "reencode"))
        times["reencode"].append(timed([CLI_BIN, "--config-dir", config, "--format", "103", "--output-dir", out, clip]))
        out = fresh(os.path.join(work, "ffmpeg"))
        times["ffmpeg"].append(timed(["ffmpeg", "-v", "error", "-nostdin", "-y", "-i", clip, "-c", "copy",
                                      os.path.join(out, "clip.mp4")]))
        print(f"round {r + 1}: copy {times['copy'][-1]:.3f} s, re-encode {times['reencode'][-1]:.2f} s, "
              f"ffmpeg -c copy {times['ffmpeg'][-1]:.3f} s", flush=True)
    copy, reencode, ffmpeg = (statistics.median(times[k]) for k in ("copy", "reencode", "ffmpeg"))
    print(f"{SECONDS} s 1280x720 H.264+AAC FLV to MP4: copy {copy:.3f} s, re-encode (103 defaults) {reencode:.2f} s, "
          f"ffmpeg -c copy {ffmpeg:.3f} s")
    print(f"re-encode / copy = {reencode / copy:.1f}x faster; copy / ffmpeg -c copy = {copy / ffmpeg:.2f}")
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
