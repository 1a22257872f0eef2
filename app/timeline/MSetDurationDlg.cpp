/*
 * Builds a dialog with one mm:ss.zzz time field and an Apply-to-all button. The duration goes in
 * and out as milliseconds counted from midnight.
 */
#include "timeline/MSetDurationDlg.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "shell/SharedUtils.h"

MSetDurationDlg::MSetDurationDlg(QWidget* parent) : MBaseDialog(parent)
{
    const double s = uiScale();
    setDeleteOnClose(false);
    setFixedSize(int(600 * s), int(280 * s));

    m_contentLayout = new QHBoxLayout;
    m_contentLayout->setContentsMargins(int(20 * s), int(20 * s), int(20 * s), int(20 * s));
    m_timeEdit = new QTimeEdit;
    m_timeEdit->setFixedWidth(int(180 * s));
    m_timeEdit->setReadOnly(false);
    m_timeEdit->setDisplayFormat(QStringLiteral("mm:ss.zzz"));
    m_timeEdit->setTimeRange(QTime(0, 0, 1, 0), QTime(0, 59, 59, 99));
    m_contentLayout->addStretch(1);
    m_contentLayout->addWidget(new QLabel(tr("Duration:")));
    m_contentLayout->addSpacing(int(10 * s));
    m_contentLayout->addWidget(m_timeEdit);
    m_contentLayout->addStretch(1);
    setCenterLayout(m_contentLayout);

    m_applyToAll = new QPushButton(tr("&Apply to all"));
    m_applyToAll->setFixedSize(int(180 * s), int(25 * s));
    // done(5) ends exec() with 5, the code that tells Apply to all apart from Ok.
    connect(m_applyToAll, &QPushButton::clicked, this, [this] { done(5); });
    addToButtonBar(m_applyToAll);
    setButtonType(3, -1, -1, int(10 * s));
}

void MSetDurationDlg::setDuration(qlonglong duration)
{
    // The field's range becomes 50 ms to 2 minutes. The value is first bounded below 24 hours so
    // that addMSecs stays within one day.
    m_timeEdit->setTimeRange(QTime(0, 0, 0, 50), QTime(0, 2, 0, 0));
    m_timeEdit->setTime(QTime(0, 0).addMSecs(int(qBound<qlonglong>(0, duration, 24 * 3600 * 1000 - 1))));
}

qlonglong MSetDurationDlg::getDuration()
{
    // Milliseconds from midnight to the shown time; for example, 00:05.250 gives 5250.
    return QTime(0, 0).msecsTo(m_timeEdit->time());
}
