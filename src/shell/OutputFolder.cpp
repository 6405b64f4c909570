/*
 * Decides what happens to a folder the user picks for output or snapshots, checks the stored
 * folders when the window shows, and opens the output folder. Picked and checked folders both go
 * through the same write test, CanWriteTo. A folder that fails it is replaced by
 * PerUserOutputFolder, which is then stored under the same key.
 */
#include "shell/OutputFolder.h"

#include "platform/Dialogs.h"
#include "platform/ShellActions.h"
#include "platform/SystemFolders.h"
#include "platform/UserAndVersion.h"
#include "shell/Settings.h"

#include <QDir>

// Counts characters only: "C:/" (3 characters) is a root, "/tmp" (4) is not.
bool IsRootPath(const QString& path) { return path.size() <= 3; }

QString ApplyChosenOutputFolder(const QString& chosen, const QString& shown, ConverterSettings& settings,
                                Dialogs& dialogs, QWidget* parent)
{
    return ApplyChosenFolder(chosen, shown, settings, settings::kOutPutDir, dialogs, parent);
}

QString ApplyChosenFolder(const QString& chosen, const QString& shown, ConverterSettings& settings,
                          const QString& key, Dialogs& dialogs, QWidget* parent)
{
    // The checks run in order: nothing new, then a root, then the write test; only the last stores
    // anything.
    if (chosen.isEmpty() || chosen == shown) return {};
    if (IsRootPath(chosen)) {
        dialogs.Message(parent, QStringLiteral("The path ") + chosen + QStringLiteral(" is not a valid directory."),
                        QStringLiteral("Warning"), MessageIcon::Warning);
        return {};
    }
    if (CanWriteTo(chosen)) {
        settings.WriteText(key, chosen);
        return chosen;
    }
    dialogs.Message(parent,
                    QStringLiteral("You login as ") + CurrentUserName().trimmed() +
                        QStringLiteral(" .You don't have permission to write to directory:") + chosen,
                    QStringLiteral("Warning"), MessageIcon::Warning);
    // The per-user folder is stored and shown without a write test of its own.
    const QString fallback = PerUserOutputFolder();
    settings.WriteText(key, fallback);
    return fallback;
}

QString CheckedFolderSetting(ConverterSettings& settings, const QString& key)
{
    QString folder = settings.ReadText(key, DefaultOutputFolder());
    // A fresh account has no videos folder yet: the default is made rather
    // than passed over. A chosen folder that went missing is not recreated.
    if (QDir::cleanPath(folder) == DefaultOutputFolder()) QDir().mkpath(folder);
    if (!CanWriteTo(folder)) {
        folder = PerUserOutputFolder();
        settings.WriteText(key, folder);
    }
    return folder;
}

void OpenOutputFolder(ConverterSettings& settings, const QString& shown,
                      std::function<void(const QString& message)> notOpened)
{
    const QString folder = settings.OutPutDir();
    // The folder opened is the stored one; shown only decides whether to open it, so an empty box
    // opens nothing.
    if (shown.size() > 2) OpenFolderInFileManager(folder, std::move(notOpened));
}
