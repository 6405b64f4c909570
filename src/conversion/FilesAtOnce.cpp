/*
 * Decides how many files convert at once, from the setting, the tasks' video encoders, the core
 * count and the number of tasks.
 */
#include "conversion/FilesAtOnce.h"

#include "shell/Settings.h"

#include <algorithm>

bool EncoderUsesAllCores(const QString& videoEncoder)
{
    static const QStringList threaded{"libx264", "libx265", "libsvtav1", "libvpx-vp9", "libaom-av1", "librav1e"};
    return threaded.contains(videoEncoder.toLower());
}

int FilesAtOnce(int setting, const QStringList& videoEncoders, int cores, int taskCount)
{
    int wanted = setting;
    if (setting == settings::kFilesAtOnceAutomatic) {
        const bool threaded = std::any_of(videoEncoders.begin(), videoEncoders.end(), EncoderUsesAllCores);
        wanted = threaded ? 1 : std::max(1, cores);
    }
    // With 8 cores and no threaded encoder, Automatic wants 8 but 3 tasks cut it to 3. Any
    // threaded encoder gives 1. With no tasks the result is still 1.
    return std::clamp(wanted, 1, std::max(1, taskCount));
}
