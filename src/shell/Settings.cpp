/*
 * Typed readers and writers over the one "settings" section: each value goes straight through
 * ReadText or ReadInt to the INI with its default, and a few readers correct out-of-range values
 * instead of failing.
 */
#include "shell/Settings.h"

#include "platform/SystemFolders.h"

using namespace settings;

QString ConverterSettings::ReadText(const QString& key, const QString& defaultValue) const
{
    return ini_.ReadString(kSection, key, defaultValue);
}

int ConverterSettings::ReadInt(const QString& key, int defaultValue) const
{
    return ini_.ReadInteger(kSection, key, defaultValue);
}

void ConverterSettings::WriteText(const QString& key, const QString& value) { ini_.WriteString(kSection, key, value); }
void ConverterSettings::WriteInt(const QString& key, int value) { ini_.WriteInteger(kSection, key, value); }

QString ConverterSettings::OutPutDir() const { return ReadText(kOutPutDir, DefaultOutputFolder()); }
QString ConverterSettings::SnapOutPutDir() const { return ReadText(kSnapOutPutDir, DefaultOutputFolder()); }
int ConverterSettings::SkinIndex() const { return ReadInt(kSkinIndex, 0); }
int ConverterSettings::OutPutFormat() const { return ReadInt(kOutPutFormat, 0); }
// Read as text, the default is the same code written out, "103".
QString ConverterSettings::FormatCodeText() const { return ReadText(kFormatCode, QString::number(kDefaultFormatCode)); }
int ConverterSettings::FormatCode() const { return ReadInt(kFormatCode, kDefaultFormatCode); }
QString ConverterSettings::FormatName() const { return ReadText(kFormatName, kDefaultFormatName); }

int ConverterSettings::Volume() const
{
    const int volume = ReadInt(kVolume, 0);
    // A stored 200 or -1 gives 64; 0 and 128 are kept as stored.
    return volume < 0 || volume > 128 ? 64 : volume;
}

int ConverterSettings::MuteValue() const { return ReadInt(kMute, 0); }
int ConverterSettings::Priority() const { return ReadInt(kPriority, 1); }

int ConverterSettings::FilesAtOnce() const
{
    const int files = ReadInt(kFilesAtOnce, 1);
    // Only negatives are corrected: 0 stays 0 (Automatic), -2 gives 1.
    return files < 0 ? 1 : files;
}

// Writes by the same rule as the reader, so -3 is stored as 1.
void ConverterSettings::SetFilesAtOnce(int files) { WriteInt(kFilesAtOnce, files < 0 ? 1 : files); }
// Flag reads with default 1, so a missing flag is on and a stored 2 is off.
bool ConverterSettings::SnapFullSize() const { return Flag(kSnapFullSize); }
bool ConverterSettings::SnapSmallSize() const { return Flag(kSnapSmallSize); }
bool ConverterSettings::SnapBmp() const { return Flag(kSnapBmp); }
bool ConverterSettings::SnapJpg() const { return Flag(kSnapJpg); }
int ConverterSettings::JpgCmp() const { return ReadInt(kJpgCmp, 30); }

void ConverterSettings::SetOutPutDir(const QString& folder) { WriteText(kOutPutDir, folder); }
void ConverterSettings::SetSnapOutPutDir(const QString& folder) { WriteText(kSnapOutPutDir, folder); }
void ConverterSettings::SetSkinIndex(int index) { WriteInt(kSkinIndex, index); }
void ConverterSettings::SetOutPutFormat(int index) { WriteInt(kOutPutFormat, index); }

void ConverterSettings::SetFormat(int code, const QString& name)
{
    // Name and code are always written together, name first.
    WriteText(kFormatName, name);
    WriteInt(kFormatCode, code);
}

void ConverterSettings::SetVolume(int volume) { WriteInt(kVolume, volume); }
// The bool is stored as 1 or 0 through WriteInt.
void ConverterSettings::SetMute(bool mute) { WriteInt(kMute, mute ? 1 : 0); }
