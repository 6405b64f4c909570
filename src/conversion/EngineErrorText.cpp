/*
 * Rewrites an engine's failure message as a sentence that names the file and the cause.
 * UserErrorText tries three message shapes in turn: an invalid filter chain, a crop that leaves no
 * picture, and an invalid frame size, rate or aspect. Any other message only gains the file name.
 * FilterCause reads the chain's crop arguments through ChainHasImpossibleCrop, and CropFault
 * checks margins against a known frame size.
 */
#include "conversion/EngineErrorText.h"

#include <QRegularExpression>

namespace {

QString CropTooLarge(const QString& frame)
{
    // The frame size in parentheses is added only when one is given.
    return QStringLiteral("the crop is larger than the frame") + (frame.isEmpty() ? QString() : " (" + frame + ")");
}

// A crop item of a chain in either form the engine writes ("crop=x:y:w:h"
// as the profiles store it, "crop=w:h:x:y" or with key=value pairs) with a
// negative number or a zero size asks for more than the frame holds.
bool ChainHasImpossibleCrop(const QString& chain)
{
    // Each match captures a crop item's arguments up to the next comma. For
    // "scale=320:240,crop=-8:0:10:10" the arguments are "-8:0:10:10", and the -8 makes the result
    // true.
    static const QRegularExpression crop(QStringLiteral("(?:^|,)\\s*crop=([^,]*)"));
    static const QRegularExpression number(QStringLiteral("(?:^|[:=])\\s*(-?\\d+)"));
    for (auto m = crop.globalMatch(chain); m.hasNext();) {
        const QString args = m.next().captured(1);
        for (auto n = number.globalMatch(args); n.hasNext();)
            if (n.next().captured(1).toLongLong() < 0) return true;
    }
    return false;
}

QString FilterCause(const QString& chain, const QString& error)
{
    // The crop check comes before the engine's own error text, and the frame size is not known
    // here.
    if (ChainHasImpossibleCrop(chain)) return CropTooLarge({});
    const QString e = error.trimmed();
    // Only the exact text "Invalid argument" counts, in any letter case, once trimmed.
    if (e.compare(QLatin1String("Invalid argument"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("the output profile asks for a frame size, rate or crop that cannot be made");
    if (e.contains(QLatin1String("not found"), Qt::CaseInsensitive))
        return QStringLiteral("a picture filter is missing from the media libraries");
    if (e.isEmpty()) return QStringLiteral("the filters were refused");
    // Any other error keeps its words, with the first letter made small to follow the colon.
    return e.left(1).toLower() + e.mid(1);
}

QString Sentence(const QString& lead, const QString& file, const QString& cause)
{
    return lead + QLatin1Char(' ') + file + QStringLiteral(": ") + cause;
}

} // namespace

QString CropFault(int top, int left, int bottom, int right, int width, int height)
{
    // With an unknown frame size no fault is reported.
    if (width <= 0 || height <= 0) return {};
    // 64 bits: margins come from files and options and may be near INT_MAX.
    if (int64_t(left) + right >= width || int64_t(top) + bottom >= height)
        return CropTooLarge(QStringLiteral("%1x%2").arg(width).arg(height));
    return {};
}

QString UserErrorText(const QString& sourceFile, const QString& engineMessage)
{
    const QString message = engineMessage.trimmed();
    const QString pictureFilters = QStringLiteral("Cannot build the picture filters for");

    // Group 1 is the chain, group 2 the cause up to the first period, and group 3 whatever
    // follows.
    static const QRegularExpression chain(QStringLiteral("^Invalid filter chain \"(.*)\": ([^.]*)\\.?(.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = chain.match(message); m.hasMatch()) {
        QString text = Sentence(pictureFilters, sourceFile, FilterCause(m.captured(1), m.captured(2)));
        // Text after the cause is kept as a further sentence when it is not blank.
        if (!m.captured(3).trimmed().isEmpty()) text += QStringLiteral(". ") + m.captured(3).trimmed();
        return text;
    }
    static const QRegularExpression noPicture(
        QStringLiteral("^Crop of [-\\d,]+ leaves no picture of the (\\d+x\\d+) source\\.?(.*)$"));
    if (const auto m = noPicture.match(message); m.hasMatch())
        return Sentence(pictureFilters, sourceFile, CropTooLarge(m.captured(1)));
    static const QRegularExpression badValue(QStringLiteral("^Invalid (frame size|frame rate|aspect ratio): (.*)$"));
    if (const auto m = badValue.match(message); m.hasMatch())
        return Sentence(pictureFilters, sourceFile,
                        QStringLiteral("the output profile's %1 \"%2\" cannot be used").arg(m.captured(1), m.captured(2)));
    if (message.isEmpty()) return sourceFile + QStringLiteral(": the conversion failed");
    // A message that already names the source file is returned unchanged.
    if (message.contains(sourceFile)) return message;
    return sourceFile + QStringLiteral(": ") + message;
}
