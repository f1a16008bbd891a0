#pragma once

// Small helpers of the generator's dialogs: texts between the engine's
// UTF-8 strings and the widgets, and the error box.

#include "platform/fw/message.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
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

// The names and notes exclude the characters the linked application cannot keep.
inline QValidator* TextValidator(QObject* parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^|\\[\\]']*")), parent);
}

// The OK and Cancel buttons of a dialog ("&S.确认" and "&X.取消" unless
// told), wired to its accept and reject.
inline QDialogButtonBox* ConfirmCancel(QDialog* dialog, const QString& ok = QStringLiteral("&S.确认"),
                                       const QString& cancel = QStringLiteral("&X.取消"))
{
    auto* box = new QDialogButtonBox(dialog);
    box->addButton(ok, QDialogButtonBox::AcceptRole);
    box->addButton(cancel, QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// OK (the default button) and Cancel of a picker, with their texts.
inline QDialogButtonBox* OpenCloseButtons(QDialog* dialog, const QString& open, const QString& close)
{
    QDialogButtonBox* box = ConfirmCancel(dialog, open, close);
    for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QDialogButtonBox::AcceptRole)
            static_cast<QPushButton*>(button)->setDefault(true);
    return box;
}

} // namespace gen::dlg
