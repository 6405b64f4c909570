#include "media/FileNameBytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(FileNameBytes, EveryNameComesBackAsItsBytes)
{
    const struct {
        QByteArray bytes;
        bool validUtf8;
    } cases[] = {
        {"clip.flv", true},
        {"caf\xc3\xa9.flv", true},                 // café in UTF-8
        {"\xf0\x9f\x8e\xac film.flv", true},      // a four-byte character
        {"odd \xef\xbf\xbd.flv", true},           // U+FFFD written into the name itself
        {"caf\xe9.flv", false},                   // café in Latin-1
        {"\xe9t\xe9 \xc3\xa9t\xc3\xa9.flv", false}, // Latin-1 and UTF-8 in one name
        {"cut \xe2\x82", false},                  // a sequence the name ends inside
        {"over\xc0\xaflong", false},              // an overlong slash
        {"half \xed\xa0\x80 pair", false},        // a surrogate written as UTF-8
        {"\xf5\x80\x80\x80 \xff\xfe", false},     // bytes UTF-8 never uses
    };
    for (const auto& c : cases) {
        const QString name = FileNameFromBytes(c.bytes);
        EXPECT_EQ(FileNameBytes(name), c.bytes) << c.bytes.toHex().constData();
        if (c.validUtf8) {
            EXPECT_EQ(name, QString::fromUtf8(c.bytes)) << c.bytes.toHex().constData();
        } else {
            // Qt's own conversion loses these names.
            EXPECT_NE(QString::fromUtf8(c.bytes).toUtf8(), c.bytes);
            EXPECT_FALSE(name.contains(QChar::ReplacementCharacter));
        }
    }
    // The readable part of a mixed name stays readable.
    EXPECT_TRUE(FileNameFromBytes("caf\xe9 \xc3\xa9t\xc3\xa9.flv").endsWith(QString::fromUtf8(" \xc3\xa9t\xc3\xa9.flv")));
}

TEST(FileNameBytes, AFileNamedInLatin1OpensByItsName)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.path()) + "/caf\xe9.flv";
    const int fd = ::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const QString name = FileNameFromBytes(path);
    EXPECT_EQ(::access(FileNameBytes(name).constData(), F_OK), 0);
    EXPECT_NE(::access(QFile::encodeName(name).constData(), F_OK), 0);
}

} // namespace
