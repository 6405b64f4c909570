#pragma once

#include "media/Transcoder.h"

// Writes the source's best video and audio streams into the output container
// without decoding them: packets keep their bytes, timestamps are rescaled.
// A stream the container cannot hold as it is (see StreamCopyRules.h) is
// re-encoded on its own and joined to the copied ones; a trim starts on the
// keyframe at or before the chosen start. The result's message names both.
// Chosen for a task by TOutputOptions::StreamCopy; blocks like RunTask.
TaskResult RunRemux(const TInputOptions& input, const TOutputOptions& output, TaskCallbacks& callbacks,
                    TaskControl& control);
