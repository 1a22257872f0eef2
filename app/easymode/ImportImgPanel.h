#pragma once

#include <QByteArray>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QStringList>

#include "easymode/ImportImagButton.h"
#include "library/MListView.h"
#include "shell/MBaseWidget.h"
#include "shell/MPanel.h"


/// The wizard's first step: the pictures (and videos) of the slideshow as a list of tiles,
/// filled from the file dialog or from one folder. It also turns its tiles into the media
/// items of the easy-mode project record and writes the project as a job file.
class ImportImgPanel : public MBaseWidget
{
    Q_OBJECT
public:
    explicit ImportImgPanel(QWidget* parent = nullptr);

    /// Page 1 (the tiles) when true, page 0 (the start picture) when false.
    void showListPage(bool hasItems);
    /// The summed file size of all tiles in bytes.
    int totalFileSize();
    /// Replaces the record's media items by the tiles (at most 19 in preview mode) and hands
    /// back the project XML in `xml`. Returns the job file's path when writeFile is true,
    /// else an empty array; a null array when there is no tile (nothing is changed then).
    QByteArray buildProjectXml(QString& xml, bool preview, bool writeFile);

    MListView* listView() const { return m_listView; }
    ImportImagButton* importButton() const { return m_importButton; }
    QPushButton* startButton() const { return m_startButton; }
    /// 0 the start picture, 1 the tiles.
    int currentPage() const;

signals:
    void itemAddedSignal();
    void itemEmptySignal();

public slots:
    void importImgesClick();
    void itemEmpty();
    void importImageFolder();

private:
    /// Shows the tiles and tells the wizard, when the list holds any.
    void announceImport();
    /// Imports the files into the list, announces them and names the files refused, with why.
    void importAndReport(const QStringList& files);

    QPointer<ImportImagButton> m_importButton;
    QPointer<QPushButton> m_startButton;
    QPointer<MListView> m_listView;
    QStringList m_nameFilters;
    QPointer<QStackedLayout> m_pages;
    QPointer<MPanel> m_centerPanel;
};

/// The import page of the one wizard; a later wizard replaces it.
extern QPointer<ImportImgPanel> wizardImportPanel;
