#pragma once

#include <QPointer>
#include <QString>

#include "shell/MBaseWidget.h"

class MListViewItem;
class MVideoPlayerMPV;
class QPushButton;

/// The right side of a trim page: the engine-less player for the tile chosen in the clip list,
/// with a range on its clip panel and the choice between deleting and preserving that range,
/// plus one action per page: "Add Segment" on the Trim page (the range becomes a new tile) and
/// "Apply to All" on the BatchTrim page (the range goes to every video of the list). The
/// player's range and the chosen tile's record follow each other both ways.
///
/// trimType: 0 Trim, 1 BatchTrim, 2 Merge.
class MClipRightPanel : public MBaseWidget
{
    Q_OBJECT
public:
    /// Width and height are fixed when positive.
    MClipRightPanel(int width, int height, int trimType, QWidget* parent = nullptr);

    /// Drops every receiver of the player's signals and links only the delete-or-preserve
    /// choice to the chosen tile's record again; run when the page is shown.
    void resetPlayerConnections();

    MVideoPlayerMPV* player() const { return m_player; }
    QPushButton* addSegmentButton() const;
    QPushButton* applyToAllButton() const;
    /// The chosen tile; null when there is none or it has gone.
    MListViewItem* currentItem() const;
    QString videoFile() const { return m_videoFile; }
    bool isClip() const { return m_isClip; }

signals:
    void addVideoAction();
    void addVideoSegment(QString videoFile, qlonglong startTime, qlonglong endTime, qlonglong duration,
                         QString thumImage, QString backgroundImage);
    void applyToAll(qlonglong startTime, qlonglong endTime, bool bPreserve = true);
    // Declared for the page's connection table; nothing emits it.
    void trimTypeChanged(bool bPreserve);

public slots:
    void actionChanged(bool isClip, bool isEmpty);
    void setVideoItem(MListViewItem* item);
    void removeVideoItem(MListViewItem* item);
    void btnClick();

protected:
    /// A left press on a watched widget asks for the import dialog.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPreserveChoice(bool preserve);

    const int m_trimType;
    QPointer<QPushButton> m_addSegmentButton;
    QPointer<QPushButton> m_applyToAllButton;
    MVideoPlayerMPV* m_player = nullptr;
    QString m_videoFile;
    // The list owns the tile and may delete it without telling this panel.
    QPointer<MListViewItem> m_currentItem;
    bool m_isClip;
};
