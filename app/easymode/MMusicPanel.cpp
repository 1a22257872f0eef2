/*
 * Shows the library's music page under a step heading and ties it to the easy-mode project only
 * through the chosen theme. addThemeMusic looks up the theme's own music path and asks the
 * resource panel to find or add that file; stopMusic and the destructor halt its player.
 */
#include "easymode/MMusicPanel.h"

#include <QBoxLayout>
#include <QDir>
#include <QLabel>

#include "easymode/ScaledPixels.h"
#include "easymode/ThemeCatalogue.h"
#include "library/MListView.h"
#include "library/MResourcePanel.h"
#include "project/MMedialXml.h"
#include "project/MThemeTemplate.h"
#include "shell/MPanel.h"

MMusicPanel::MMusicPanel(QWidget* parent)
    : MBaseWidget(parent)
{
    setObjectName(QStringLiteral("mmusicpanel"));
    QBoxLayout* layout = getLayout(Qt::Vertical);

    auto* heading = new MPanel(Qt::Horizontal, this);
    auto* title = new QLabel(tr("Step 3: SELECT A MUSIC"), this);
    title->setFixedSize(scaledPixels(250), scaledPixels(60));
    title->setAlignment(Qt::AlignCenter);
    title->setObjectName(QStringLiteral("lbImport"));
    heading->addStretch(1);
    heading->addWidget(title);
    heading->addStretch(1);

    auto* body = new MPanel(Qt::Vertical, this);
    body->setContentsMargins(scaledPixels(200), 0, scaledPixels(200), 20);

    m_resourcePanel = new MResourcePanel;
    m_resourcePanel->setObjectName(QStringLiteral("MusicResoucePanel"));
    m_resourcePanel->setResType(ResTypeMusic);
    m_resourcePanel->setShowMusicTopPanel(false);
    if (MListView* music = m_resourcePanel->getListView(ResTypeMusic))
        music->setShowAddItem(true);
    m_resourcePanel->setShowMusicPlayer(true);

    body->addSpacing(10);
    body->addWidget(m_resourcePanel);
    layout->addWidget(heading);
    layout->addWidget(body);

    // This is a string-based connection, checked only at run time: the signal and slot signatures
    // must match these texts exactly, or Qt just prints a warning.
    connect(m_resourcePanel, SIGNAL(itemSelectSignal(MListViewItem*)), this, SLOT(selectdItem(MListViewItem*)));
}

MMusicPanel::~MMusicPanel()
{
    // The QPointer test covers the resource panel being gone before this destructor runs.
    if (m_resourcePanel)
        m_resourcePanel->stopMusicPlay();
}

void MMusicPanel::addThemeMusic()
{
    // Without a project record or a chosen theme there is no music to add.
    if (!easyModeXml || !easyModeXml->theme)
        return;
    // Empty also for a catalogue text that would lead out of the theme's folder.
    const QString music = themeMusicPath(easyModeXml->theme);
    if (music.isEmpty())
        return;
    // The path is handed over with the platform's separators, e.g. C:/themes/a/song.mp3 becomes
    // C:\themes\a\song.mp3 on Windows.
    if (m_resourcePanel)
        m_resourcePanel->searchAddMusic(QDir::toNativeSeparators(music));
}

void MMusicPanel::stopMusic()
{
    if (m_resourcePanel)
        m_resourcePanel->stopMusicPlay();
}

void MMusicPanel::selectdItem(MListViewItem*)
{
}
