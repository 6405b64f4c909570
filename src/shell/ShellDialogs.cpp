#include "shell/ShellDialogs.h"

// Hands the chooser these dialogs; folder picks go through it.
ShellDialogs::ShellDialogs() : chooser_(*this) {}

QString ShellDialogs::ChooseFolder(QWidget* parent, const QString& caption, const QString& startFolder)
{
    return chooser_.Execute(parent, caption, startFolder);
}
