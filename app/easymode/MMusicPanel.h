#pragma once

#include <QPointer>

#include "library/MResourcePanel.h"
#include "shell/MBaseWidget.h"

class MListViewItem;

/// The wizard's music step: the library's music page with its player. Entering the step
/// puts the chosen theme's own music into the library; leaving it stops the player. The
/// project's music stays the theme's, which the project record adds itself.
class MMusicPanel : public MBaseWidget
{
    Q_OBJECT
public:
    explicit MMusicPanel(QWidget* parent = nullptr);
    ~MMusicPanel() override;

    /// Searches the library for the chosen theme's music, adding it when it is not there.
    void addThemeMusic();
    void stopMusic();

    MResourcePanel* resourcePanel() const { return m_resourcePanel; }

signals:
    void loadMusicStoreSignal();

public slots:
    /// The library's selection does not reach the project: the theme's music is used.
    void selectdItem(MListViewItem* item);

private:
    QPointer<MResourcePanel> m_resourcePanel;
};
