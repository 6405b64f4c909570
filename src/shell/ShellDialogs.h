#pragma once

#include "platform/Dialogs.h"
#include "shell/TfmDirectory.h"

// The program's own dialogs: the platform's message boxes and file dialogs,
// with the folder chooser's rules around the platform's folder dialog.
class ShellDialogs : public QtDialogs {
public:
    ShellDialogs();
    QString ChooseFolder(QWidget* parent, const QString& caption, const QString& startFolder) override;

private:
    TfmDirectory chooser_; // kept, so that it starts where the user picked last
};
