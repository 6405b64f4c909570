/*
 * Checks JsonRecord, which writes one result of a conversion as a single-line JSON object with
 * seven keys. Parsed reads that object back and fails the test if the text is not valid JSON.
 */
#include "batch/JsonRecord.h"

#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

QJsonObject Parsed(const QByteArray& line)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
    return doc.object();
}

TEST(JsonRecord, ConvertedFileOnOneLine)
{
    // Times are written with three decimals: 3.0041 becomes 3.004 and 1.23456 becomes 1.235.
    const QByteArray line =
        JsonRecord({"in/clip.flv", "/out/clip_(new).mp4", 103, "converted", {}, 3.0041, 1.23456});
    EXPECT_FALSE(line.contains('\n'));
    const QJsonObject o = Parsed(line);
    EXPECT_EQ(o.size(), 7);
    EXPECT_EQ(o["source"].toString(), "in/clip.flv");
    EXPECT_EQ(o["destination"].toString(), "/out/clip_(new).mp4");
    EXPECT_EQ(o["format"].toInt(), 103);
    EXPECT_EQ(o["status"].toString(), "converted");
    EXPECT_TRUE(o["error"].isNull());
    EXPECT_DOUBLE_EQ(o["duration"].toDouble(), 3.004);
    EXPECT_DOUBLE_EQ(o["seconds"].toDouble(), 1.235);
}

TEST(JsonRecord, FailedFileWithAwkwardTexts)
{
    // Quotes, backslashes, a line break and letters outside ASCII survive.
    const QString source = QStringLiteral("dir/\"odd\" \\ name\nwith Käse.flv");
    const QString error = QStringLiteral("Cannot read \"it\": no such file");
    // An empty destination, an empty error and a missing duration are written as JSON null, while
    // format 0 is still written. toInt(-1) would return -1 if the key were missing.
    const QJsonObject o = Parsed(JsonRecord({source, {}, 0, "failed", error, std::nullopt, 0}));
    EXPECT_EQ(o["source"].toString(), source);
    EXPECT_TRUE(o["destination"].isNull());
    EXPECT_EQ(o["format"].toInt(-1), 0);
    EXPECT_EQ(o["error"].toString(), error);
    EXPECT_TRUE(o["duration"].isNull());
    EXPECT_EQ(o["seconds"].toDouble(-1), 0.0);
}

} // namespace
