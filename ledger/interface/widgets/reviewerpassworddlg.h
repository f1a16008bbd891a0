#pragma once

// The administrator gives an operator whom an import added (the reviewer
// "103") his first password: typed twice, digits and lower-case letters, at
// most 10 characters, never empty. Until it is stored the operator cannot
// log in.

#include "ui/widgets/vodlg.h"

#include <string>

class CMaskEdit;

class CReviewerPasswordDlg : public CVoDlg {
    Q_OBJECT
public:
    CReviewerPasswordDlg(const std::string& number, const std::string& name, QWidget* parent = nullptr);

    // The password typed, after OK.
    const std::string& Password() const { return m_password; }
    CMaskEdit* FirstEdit() const { return m_first; }
    CMaskEdit* SecondEdit() const { return m_second; }

protected:
    void OnOK() override;

private:
    CMaskEdit* m_first = nullptr;
    CMaskEdit* m_second = nullptr;
    std::string m_password;
};
