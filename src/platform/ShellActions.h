#pragma once

#include <QString>

#include <functional>

// Why a folder could not be shown, in words for the user.
using FolderNotOpened = std::function<void(const QString& message)>;

// Opens a folder in the desktop's file manager. When no file manager answers,
// notOpened is called with a message naming the folder: at once, or later on
// this thread once the opener has given up.
void OpenFolderInFileManager(const QString& folder, FolderNotOpened notOpened = {});
// Opens a web address in the default browser. The result is not checked.
void OpenWebPage(const QString& url);
// Asks the system to power off.
void ShutDownComputer();

// What the three actions above really do. Tests replace them so that nothing
// opens a window outside the program and nothing ever powers the machine off;
// passing an empty function restores the real action.
void SetFolderOpener(std::function<void(const QString&)> opener);
// An opener that says whether a file manager answered; it goes before the
// one above.
void SetAnsweringFolderOpener(std::function<bool(const QString&)> opener);
void SetWebPageOpener(std::function<void(const QString&)> opener);
void SetShutdownAction(std::function<void()> action);
