#pragma once

// The dialog that chooses report files to open: several at once, the report
// files, the sub-table files or the full reports, and the box
// "以只读方式打开" that opens them all read-only.

#include <QFileDialog>

#include <functional>
#include <string>
#include <vector>

class QCheckBox;

class CVobbFileDialog : public QFileDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 846;
    static constexpr int kReadOnlyBox = 1089;

    explicit CVobbFileDialog(QWidget* parent = nullptr);

    // The state of the box, taken when the user confirms.
    bool m_bReadOnly = false;
    QCheckBox* ReadOnlyBox() const { return m_pReadOnly; }

    void accept() override;

    // Runs the dialog from the last folder used (else the documents folder);
    // the chosen files in the dialog's order, empty when cancelled.
    static std::vector<std::string> Choose(QWidget* parent, bool& readOnly);

    // The folder the dialog last confirmed (else the documents folder).
    static QString LastUsedFolder();

    // Replaces Choose (tests).
    using ChooseHook = std::function<std::vector<std::string>(QWidget*, bool&)>;
    static ChooseHook SetChooseHook(ChooseHook hook);

private:
    QCheckBox* m_pReadOnly = nullptr;
};
