#pragma once

// Small helpers of the generator's dialogs: texts between the engine's
// UTF-8 strings and the widgets, and the error box.

#include "platform/fw/message.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QString>

#include <string>

namespace gen::dlg {

inline QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// The text of an edit, without surrounding blanks.
inline std::string S(const QString& s)
{
    return s.trimmed().toStdString();
}

inline void Error(const QString& text)
{
    vo::fw::ShowMessage(text, vo::fw::msg::Ok | vo::fw::msg::IconError);
}

// OK (the default button) and Cancel of a picker, with their texts.
inline QDialogButtonBox* OpenCloseButtons(QDialog* dialog, const QString& open, const QString& close)
{
    auto* box = new QDialogButtonBox(dialog);
    box->addButton(open, QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(close, QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

} // namespace gen::dlg
