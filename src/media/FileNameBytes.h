#pragma once

#include <QByteArray>
#include <QString>

// File names on Linux are bytes, and not every name is valid UTF-8 (Latin-1
// names from old archives and copied discs are common). Qt's own conversion
// turns such bytes into U+FFFD and cannot give the name back. These keep
// every name: a byte that is not part of valid UTF-8 becomes the lone
// surrogate U+DC80..U+DCFF and turns back into that byte, so a name read
// from the system reaches open() unchanged. Valid UTF-8 converts exactly as
// QString::fromUtf8 and toUtf8 do.

QString FileNameFromBytes(const QByteArray& bytes);
QByteArray FileNameBytes(const QString& name);
