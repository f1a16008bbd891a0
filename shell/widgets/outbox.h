#pragma once

// The information box: a docked pane with a multi-column list; it starts hidden.

#include "ui/widgets/vobar.h"

class QListWidget;

class COutBox : public CVoBar {
    Q_OBJECT
public:
    static constexpr int kListId = 1302;
    static constexpr int kColumnWidth = 360;

    explicit COutBox(QWidget* parent = nullptr);
    QListWidget* List() const { return m_pList; }

protected:
    bool OnCreate() override;

private:
    QListWidget* m_pList = nullptr;
};
