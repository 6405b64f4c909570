/*
 * Records every dialog request in calls_ and answers it from the scripted queues, oldest answer
 * first. OpenFiles and OpenFile both take from the same files_ queue, so scripted lists must be
 * queued in the order those calls happen.
 */
#include "platform/ScriptedDialogs.h"

QStringList ScriptedDialogs::messages() const
{
    QStringList texts;
    for (const Call& call : calls_)
        if (call.kind == Kind::Ask) texts << call.text;
    return texts;
}

QMessageBox::StandardButton ScriptedDialogs::Ask(QWidget*, const QString& text, const QString& caption,
                                                 MessageIcon icon, QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton defaultButton)
{
    calls_.push_back({Kind::Ask, caption, text, icon, buttons, {}});
    // Once the script is used up, the caller's default button is the answer.
    if (buttons_.empty()) return defaultButton;
    const QMessageBox::StandardButton answer = buttons_.front();
    buttons_.pop_front();
    return answer;
}

QStringList ScriptedDialogs::OpenFiles(QWidget*, const QString& caption, const QString& filter, const QString& folder)
{
    calls_.push_back({Kind::OpenFiles, caption, filter, MessageIcon::None, {}, folder});
    if (files_.empty()) return {};
    QStringList answer = files_.front();
    files_.pop_front();
    return answer;
}

QString ScriptedDialogs::OpenFile(QWidget*, const QString& caption, const QString& filter, const QString& folder)
{
    calls_.push_back({Kind::OpenFile, caption, filter, MessageIcon::None, {}, folder});
    // An empty scripted list cancels this dialog and is still used up, so the next file dialog
    // gets the following entry. From a list with several names, only the first is returned.
    if (files_.empty() || files_.front().isEmpty()) {
        if (!files_.empty()) files_.pop_front();
        return {};
    }
    QString answer = files_.front().front();
    files_.pop_front();
    return answer;
}

QString ScriptedDialogs::ChooseFolder(QWidget*, const QString& caption, const QString& startFolder)
{
    // The start folder goes into text; folder stays empty for this kind of call.
    calls_.push_back({Kind::ChooseFolder, caption, startFolder, MessageIcon::None, {}, {}});
    if (folders_.empty()) return {};
    QString answer = folders_.front();
    folders_.pop_front();
    return answer;
}
