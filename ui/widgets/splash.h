#pragma once

// The start-up picture: a frameless window exactly the size of its picture,
// centred on the screen, shown modeless while the program starts.

#include <QDialog>
#include <QPixmap>

class QLabel;

class CSplashDlg : public QDialog {
    Q_OBJECT
public:
    // Without a picture the program's own start-up picture is drawn.
    explicit CSplashDlg(const QPixmap& picture = QPixmap(), QWidget* pParent = nullptr);
    ~CSplashDlg() override;

    static QPixmap DefaultPicture();
    const QPixmap& Picture() const { return m_picture; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPixmap m_picture;
    QLabel* m_pPicture = nullptr;
};
