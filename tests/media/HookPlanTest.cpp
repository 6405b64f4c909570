// A hook that says ahead where it draws: frames it leaves alone pass through
// as decoded, and only its rectangle goes through 24-bit BGR and back.
// Outputs are lossless (FFV1), decoded by the ffmpeg command line.
#include "MediaTestUtil.h"

#include "media/Bitmap24.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

constexpr int kWidth = 320, kHeight = 240; // video_only.flv, 4:2:0

class HookPlanRun : public ::testing::Test {
protected:
    // Converts video_only.flv into a lossless file; with a hook when `hook` is set.
    TTerminateInfo Convert(const QString& name, std::function<void(TFFmpegVCL*, PHookInfo)> hook = nullptr,
                           std::function<HookPlan(TFFmpegVCL*, int)> plan = nullptr)
    {
        TFFmpegVCL engine;
        const int task = engine.AddTask(ClipPath("video_only.flv"), TInputOptions{});
        EXPECT_GE(task, 0);
        TOutputOptions o;
        o.VideoCodec = "ffv1";
        o.UseFrameHook = bool(hook);
        EXPECT_TRUE(engine.SetOutputFile(task, dir.filePath(name), o));
        engine.OnCustomHook = std::move(hook);
        engine.OnHookPlan = std::move(plan);
        const std::vector<TTerminateInfo> events = RunAndWait(engine, 60000);
        EXPECT_EQ(events.size(), 2u) << "the run did not end";
        return events.empty() ? TTerminateInfo{} : events.front();
    }

    // Every decoded frame of a file in its 4:2:0 planes, one after another.
    QByteArray Planes(const QString& name)
    {
        int code = -1;
        const QByteArray out = RunProgram(
            "ffmpeg", {"-v", "error", "-nostdin", "-i", dir.filePath(name), "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"},
            &code);
        EXPECT_EQ(code, 0);
        return out;
    }

    QTemporaryDir dir;
};

constexpr int kFrameBytes = kWidth * kHeight * 3 / 2;

TEST_F(HookPlanRun, FramesWithNothingToDrawPassBitForBit)
{
    ASSERT_TRUE(Convert("plain.mkv").Finished);
    std::atomic<int> calls{0};
    const TTerminateInfo end = Convert(
        "idle.mkv", [&calls](TFFmpegVCL*, PHookInfo) { ++calls; },
        [](TFFmpegVCL*, int) {
            HookPlan plan;
            plan.areas = [](int64_t, int, int) { return std::vector<FrameArea>{}; };
            return plan;
        });
    ASSERT_TRUE(end.Finished) << end.ExceptionMsg.toStdString();
    EXPECT_EQ(calls, 0);
    const QByteArray plain = Planes("plain.mkv"), idle = Planes("idle.mkv");
    ASSERT_EQ(plain.size(), 75 * kFrameBytes);
    EXPECT_TRUE(plain == idle) << "a frame changed on its way through the hook's stage";
}

// The hook is given only the planned rectangle, placed by Left and Top; it
// paints a white square in frame coordinates during the first second.
TEST_F(HookPlanRun, OnlyThePlannedRectangleIsDrawnOnAndTheRestKeepsItsValues)
{
    const QRect planned(51, 41, 60, 30); // odd corner: widened to whole chroma samples
    const QRect square(61, 51, 9, 9);
    ASSERT_TRUE(Convert("plain.mkv").Finished);
    std::atomic<int> calls{0}, misplaced{0};
    const TTerminateInfo end = Convert(
        "patched.mkv",
        [&](TFFmpegVCL*, PHookInfo info) {
            ++calls;
            const QRect given(info->Left, info->Top, info->Bitmap->Width(), info->Bitmap->Height());
            if (!given.contains(planned) || given.width() > planned.width() + 2 || given.height() > planned.height() + 2)
                ++misplaced;
            info->Bitmap->FillRect(square.x() - info->Left, square.y() - info->Top, square.width(), square.height(),
                                   0xFFFFFF);
        },
        [&](TFFmpegVCL*, int) {
            HookPlan plan;
            plan.areas = [planned](int64_t pts, int, int) {
                std::vector<FrameArea> areas;
                if (pts < 1000000) areas.push_back({planned.x(), planned.y(), planned.width(), planned.height()});
                return areas;
            };
            return plan;
        });
    ASSERT_TRUE(end.Finished) << end.ExceptionMsg.toStdString();
    EXPECT_EQ(calls, 25);
    EXPECT_EQ(misplaced, 0);
    const QByteArray plain = Planes("plain.mkv"), patched = Planes("patched.mkv");
    ASSERT_EQ(plain.size(), 75 * kFrameBytes);
    ASSERT_EQ(patched.size(), plain.size());
    for (int f = 0; f < 75; ++f) {
        const char* a = plain.constData() + f * kFrameBytes;
        const char* b = patched.constData() + f * kFrameBytes;
        int white = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = f < 25 && square.contains(x, y);
                const uint8_t after = uint8_t(b[y * kWidth + x]);
                if (inside) {
                    white += after > 230;
                } else {
                    ASSERT_EQ(a[y * kWidth + x], b[y * kWidth + x]) << "luma " << x << "," << y << " frame " << f;
                }
            }
        EXPECT_EQ(white, f < 25 ? square.width() * square.height() : 0) << "frame " << f;
        // A chroma sample may change only where it covers a pixel of the square.
        for (int plane = 0; plane < 2; ++plane) {
            const int offset = kWidth * kHeight + plane * (kWidth / 2) * (kHeight / 2);
            for (int y = 0; y < kHeight / 2; ++y)
                for (int x = 0; x < kWidth / 2; ++x) {
                    const bool covers = f < 25 && square.intersects(QRect(2 * x, 2 * y, 2, 2));
                    const int at = offset + y * (kWidth / 2) + x;
                    if (!covers) {
                        ASSERT_EQ(a[at], b[at]) << "chroma " << x << "," << y << " frame " << f;
                    }
                }
        }
    }
}

TEST_F(HookPlanRun, APrefilterThatCannotBeBuiltFailsTheTaskAndLeavesNoFile)
{
    const TTerminateInfo end = Convert(
        "broken.mkv", [](TFFmpegVCL*, PHookInfo) {},
        [](TFFmpegVCL*, int) {
            HookPlan plan;
            plan.prefilter = "no_such_filter";
            plan.areas = [](int64_t, int width, int height) { return std::vector<FrameArea>{{0, 0, width, height}}; };
            return plan;
        });
    EXPECT_FALSE(end.Finished);
    EXPECT_TRUE(end.Exception);
    EXPECT_FALSE(end.ExceptionMsg.isEmpty());
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty()) << FilesIn(dir.path()).join(' ').toStdString();
}

// The writer fails while the hook's stage and the graph's stage are busy;
// every stage must let go rather than wait on a queue nobody empties.
TEST_F(HookPlanRun, AWriterFailureEndsEveryStage)
{
    TTerminateInfo end;
    {
        const FileSizeLimit full(16 * 1024);
        end = Convert("full.mkv", [](TFFmpegVCL*, PHookInfo info) { info->Bitmap->FillRect(0, 0, 8, 8, 0xFFFFFF); },
                      [](TFFmpegVCL*, int) {
                          HookPlan plan;
                          plan.areas = [](int64_t, int, int) { return std::vector<FrameArea>{{0, 0, 16, 16}}; };
                          return plan;
                      });
    }
    EXPECT_FALSE(end.Finished);
    EXPECT_TRUE(end.ExceptionMsg.startsWith("Writing the output failed")) << end.ExceptionMsg.toStdString();
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty()) << FilesIn(dir.path()).join(' ').toStdString();
}

} // namespace
