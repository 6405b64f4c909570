/*
 * Converts between file-name bytes and QString, escaping each byte outside valid UTF-8 as one lone
 * surrogate and turning it back.
 */
#include "media/FileNameBytes.h"

#include <algorithm>

namespace {

// Byte 0xE9, for example, is escaped as U+DCE9.
constexpr char16_t kEscapeBase = 0xDC00; // + a byte of 0x80..0xFF

// Length of the valid UTF-8 sequence at data[i], 0 when it is not one.
int ValidSequence(const unsigned char* data, qsizetype i, qsizetype size, char32_t& code)
{
    const unsigned char lead = data[i];
    int length = 0;
    char32_t min = 0;
    // Leads 0xC0 and 0xC1 only start overlong forms, and leads above 0xF4 only start code points
    // past U+10FFFF, so they fail at once.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, min = 0x80, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, min = 0x800, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, min = 0x10000, code = lead & 0x07;
    else return 0;
    // A sequence cut off by the end of the name is invalid.
    if (i + length > size) return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = data[i + k];
        if ((next & 0xC0) != 0x80) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not UTF-8.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

} // namespace

QString FileNameFromBytes(const QByteArray& bytes)
{
    // With no replacement character, the bytes were valid UTF-8. A name that truly contains U+FFFD
    // takes the slow path too and decodes the same way.
    if (QString name = QString::fromUtf8(bytes); !name.contains(QChar::ReplacementCharacter)) return name;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString name;
    name.reserve(size);
    for (qsizetype i = 0; i < size;) {
        if (data[i] < 0x80) {
            name += QChar(char16_t(data[i++]));
            continue;
        }
        char32_t code = 0;
        if (const int length = ValidSequence(data, i, size, code)) {
            name += QString::fromUcs4(&code, 1);
            i += length;
        } else {
            // Each invalid byte is escaped alone, and decoding resumes at the next byte.
            name += QChar(char16_t(kEscapeBase + data[i++]));
        }
    }
    return name;
}

QByteArray FileNameBytes(const QString& name)
{
    const auto escaped = [](QChar c) { return c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF; };
    if (std::none_of(name.begin(), name.end(), escaped)) return name.toUtf8();
    QByteArray bytes;
    bytes.reserve(name.size() * 3);
    qsizetype start = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!escaped(name[i])) continue;
        // The text between escapes is encoded as UTF-8, and each escape becomes its byte again.
        bytes += QStringView(name).mid(start, i - start).toUtf8();
        bytes += char(name[i].unicode() - kEscapeBase);
        start = i + 1;
    }
    bytes += QStringView(name).mid(start).toUtf8();
    return bytes;
}
