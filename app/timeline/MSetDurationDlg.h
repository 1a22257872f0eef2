#pragma once

#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>

#include "shell/MBaseDialog.h"

class QHBoxLayout;

/// Asks for the length of a picture or a transition as mm:ss.zzz. exec() gives 5 for
/// "Apply to all", 1 for Ok, -1 for Cancel. Unlike other dialogs it is not deleted on close:
/// the caller reads the time afterwards and deletes it.
class MSetDurationDlg : public MBaseDialog
{
    Q_OBJECT
public:
    explicit MSetDurationDlg(QWidget* parent = nullptr);

    QTimeEdit* timeEdit() const { return m_timeEdit; }
    QPushButton* applyToAllButton() const { return m_applyToAll; }

public slots:
    void setDuration(qlonglong duration);
    qlonglong getDuration();

private:
    QPointer<QTimeEdit> m_timeEdit;
    QPointer<QPushButton> m_applyToAll;
    QPointer<QHBoxLayout> m_contentLayout;
};
