#include "shell/widgets/outbox.h"

#include <QListWidget>

COutBox::COutBox(QWidget* parent) : CVoBar(parent) {}

bool COutBox::OnCreate()
{
    m_pList = new QListWidget(this);
    m_pList->setObjectName(QStringLiteral("OutBoxList"));
    // Multi-column: items run down a column, then into the next one.
    m_pList->setFlow(QListView::TopToBottom);
    m_pList->setWrapping(true);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setGridSize(QSize(kColumnWidth, m_pList->fontMetrics().height() + 2));
    m_pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidget(m_pList);
    return true;
}
