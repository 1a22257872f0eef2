#pragma once

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QWidget>


/// The import step's header control: a small button and the caption "[IMPORT]", both
/// opening a menu with "import files" and "import a folder".
class ImportImagButton : public QWidget
{
    Q_OBJECT
public:
    explicit ImportImagButton(QWidget* parent = nullptr);
    ~ImportImagButton() override;

    QPushButton* button() const { return m_button; }
    QLabel* label() const { return m_label; }
    QMenu* menu() const { return m_menu; }
    QAction* filesAction() const { return m_filesAction; }
    QAction* folderAction() const { return m_folderAction; }

signals:
    void importFilesSignal();
    void importFolderSignal();
    void downloadImageSignal();

public slots:
    void btnImportClick();
    void importImages();
    void importImgFolder();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QHBoxLayout> m_layout;
    QPointer<QPushButton> m_button;
    QPointer<QLabel> m_label;
    QMenu* m_menu;
    QAction* m_filesAction;
    QAction* m_folderAction;
};
