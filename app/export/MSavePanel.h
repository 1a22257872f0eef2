#pragma once

#include <QPointer>

#include "export/OutputType.h"
#include "shell/MBaseWidget.h"

class MOutputFormat;
class MPanel;
class QPushButton;
class QStackedLayout;

/// The output chooser: a column of five tabs (Format, Device, YouTube, Facebook, Vimeo) beside
/// one output page per tab. It opens on the requested tab, or on the one used last when none is
/// requested ("/save/lastCategoryId", written at every selection, the one made at construction too),
/// hands the project's name and duration to its pages, and lets its host read the current
/// page for the export target (MOutputFormat::getEncodeResult) and the upload after an export.
class MSavePanel : public MBaseWidget
{
    Q_OBJECT
public:
    /// \param pageFlag   handed unchanged to every page
    /// \param outputType the tab to open (OUTPUTTYPE; -1 the one used last)
    MSavePanel(bool pageFlag, int outputType, QWidget* parent = nullptr);

    /// Opens the tab of an output type 0 to 4 (Format, Device, YouTube, Facebook, Vimeo),
    /// whatever was used last; any other type (-1) opens the tab stored as used last, Format
    /// when none or an unknown one is stored.
    void selectOutputType(int outputType);
    /// The project's name for the format and device pages (those built later too); an empty
    /// one keeps theirs.
    void setName(const QString& name);

    /// The page of the selected tab; null only before the first selection.
    MOutputFormat* currentPage() const { return m_currentPage; }
    int currentOutputType() const { return outputType; }
    qint64 currentDuration() const { return duration; }

    QPushButton* formatButton() const;
    QPushButton* deviceButton() const;
    QPushButton* youTubeButton() const;
    QPushButton* facebookButton() const;
    QPushButton* vimeoButton() const;
    /// The page of an output type 0 to 4, built when first asked for; null for other values.
    MOutputFormat* page(int outputType);

public slots:
    /// Stores the duration (ms) and hands it to the current page; a page that becomes current
    /// later gets it then.
    void setDuration(qint64 duration);

signals:
    void outputTypeChangeSignal(OUTPUTTYPE outputType);
    /// The target the current page can give may have changed: another tab was selected, or
    /// the current page chose a profile or settings. Hosts ask canBuildTarget() again.
    void targetChanged();

private slots:
    void btnTypeClic();

private:
    void spreadTabs(int height);
    QPointer<MOutputFormat>* pageSlot(int outputType);
    MOutputFormat* buildPage(int outputType);

    const bool pageFlag;
    int outputType = -1;
    QPointer<MPanel> leftPanel;
    QPointer<MPanel> rightPanel;
    QPointer<QStackedLayout> pageStack;
    QPointer<QPushButton> btnFormat;
    QPointer<QPushButton> btnDevice;
    QPointer<QPushButton> btnYouTube;
    QPointer<QPushButton> btnFacebook;
    QPointer<QPushButton> btnVimeo;
    QPointer<MOutputFormat> formatPage;
    QPointer<MOutputFormat> devicePage;
    QPointer<MOutputFormat> youtubePage;
    QPointer<MOutputFormat> facebookPage;
    QPointer<MOutputFormat> vimeoPage;
    MOutputFormat* m_currentPage = nullptr;
    qint64 duration = 0;
    QString m_name; // the project's name, for the file pages built later
};
