#pragma once

class IniFile;
class QString;

// The default zoom of a format: "iZoom" of its format INI section, an index
// into full screen, letter box, pan and scan (0, full screen, when missing or
// out of range).
int DefaultZoomIndex(const IniFile& formatIni, const QString& section);

// Stores a format's default choices as its profile in the converter INI, as
// the panel's "Default" button does: the default index of each list in the
// format INI, its item mapped to the value the option builder reads. Lists
// the format does not offer store nothing. False when a write failed; error,
// when given, then says why the first one did.
bool StoreFormatDefaults(const IniFile& formatIni, IniFile& converterIni, int formatCode, QString* error = nullptr);
