#pragma once

#include "media/MediaRecords.h"
#include "media/TaskControl.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A rectangle of a frame, in its pixels.
struct FrameArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};

// What a frame hook will do, for hooks that can say so ahead of each frame:
// the engine then converts only the part the hook draws on, and frames it
// leaves alone pass through as decoded.
struct HookPlan {
    // A libavfilter chain run on every frame before the hook, in a YUV
    // format, such as colour adjustments; empty for none.
    std::string prefilter;
    // The parts of the frame at pts (microseconds from the start of the
    // converted range) that the hook draws on, apart from each other by a few
    // pixels: the hook is called once for each. None: the hook is not called
    // for that frame. Unset: the hook gets every whole frame.
    std::function<std::vector<FrameArea>(int64_t pts, int width, int height)> areas;
};

// What a running task reports to its owner. Every callback runs on one of the
// task's own threads; the owner forwards them where they belong.
struct TaskCallbacks {
    int taskIndex = 0;
    int progressIntervalMs = 500;
    bool wantPreview = false;
    std::function<void(const TProgressInfo&)> progress;
    std::function<void(std::shared_ptr<const Bitmap24>, int64_t pts)> preview;
    // Called for every decoded video frame when the task uses the frame hook;
    // may throw. Runs on a thread of the task's own, one frame at a time.
    std::function<void(THookInfo&)> hook;
    HookPlan hookPlan;
    std::function<void(const std::string&)> log;
    // Run at the start of every thread the task creates (thread priority).
    std::function<void()> threadStart;
};

struct TaskResult {
    bool finished = false;  // the output file is complete and in place
    bool exception = false; // the task failed (false when it was stopped)
    std::string message;
    QString outputPath;     // where the file ended up
};

// Converts one input into one output file. Blocks until the task has ended;
// `control` pauses or stops it from another thread.
TaskResult RunTask(const TInputOptions& input, const TOutputOptions& output, TaskCallbacks& callbacks,
                   TaskControl& control);
