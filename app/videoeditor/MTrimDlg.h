#pragma once

#include "shell/MBaseDialog.h"

class MItemData;
class MVideoPlayerMPV;

/// "Trim video": one record's video in the engine-less player, shown with its clip panel
/// and the keep-or-delete choice, handing back the range chosen on it. The dialog reads the
/// record and never changes it; it does not own it.
///
/// Use: construct, setItemData, run the dialog, and after Ok read getClipTime.
class MTrimDlg : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MTrimDlg(QWidget* parent = nullptr);

    /// Puts the record's media file and trim range into the player; null empties the player.
    void setItemData(MItemData* item);
    /// The player's chosen range in milliseconds.
    void getClipTime(qint64& startTime, qint64& endTime);

    MVideoPlayerMPV* getPlayer() const { return player; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void applyItemRange();

    MVideoPlayerMPV* player = nullptr;
    MItemData* itemData = nullptr;
};
