/*
 * Builds and drives a small progress dialog. build() lays out a title label, a percent bar and a
 * count label above a right-aligned Cancel button. The progress slots store total, finished count
 * and percentage, and refresh() then pushes them into the widgets. Because refresh() pumps the
 * event loop, a Cancel click is handled while the caller is still reporting progress.
 * cancelImport() then asks for confirmation, guards against a second question and against
 * deletion, and emits cancelSignal before accepting.
 */
#include "shell/MProgressDlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include "shell/MPanel.h"
#include "shell/MessageBoxShortcuts.h"
#include "shell/SharedUtils.h"

MProgressDlg::MProgressDlg(QWidget* parent)
    : MBaseDialog(parent)
{
    build();
}

MProgressDlg::MProgressDlg(const QString& title, QWidget* parent)
    : MBaseDialog(parent)
{
    // build() sets the default import title, so the given title must come after it to win.
    build();
    setTitle(title);
}

void MProgressDlg::build()
{
    const double s = uiScale();
    setFixedSize(int(440 * s), int(186 * s));
    setMinVisible(true);
    setMaxVisible(false);
    setCloseVisible(false);
    setIconVisible(false);
    setTitle(tr("Import Media Files..."));

    m_outerPanel = new MPanel(Qt::Vertical, this);
    m_outerPanel->setContentsMargins(int(15 * s), int(10 * s), int(15 * s), int(10 * s));

    auto* innerPanel = new MPanel(Qt::Vertical, m_outerPanel);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("lbProgress"));
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("progressBarForImport"));
    m_progressBar->setMaximumHeight(int(15 * s));
    m_progressBar->setTextVisible(true);
    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("lbProgress"));
    // width() is already the fixed width here, so at scale 1 the label is at least 440 × 2 / 3 =
    // 293 pixels wide.
    m_countLabel->setMinimumWidth(width() * 2 / 3);
    m_countLabel->hide();

    innerPanel->addStretch(1);
    innerPanel->addWidget(m_titleLabel);
    innerPanel->addWidget(m_progressBar);
    innerPanel->addWidget(m_countLabel);
    innerPanel->addStretch(1);

    auto* buttonPanel = new MPanel(Qt::Horizontal, m_outerPanel);
    buttonPanel->setFixedHeight(int(35 * s));
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("btnCancelImport"));
    m_cancelButton->setFixedWidth(int(60 * s));
    m_cancelButton->setFixedHeight(int(25 * s));
    buttonPanel->addStretch(1);
    buttonPanel->addWidget(m_cancelButton);

    m_outerPanel->addWidget(innerPanel);
    m_outerPanel->addSpacing(int(10 * s));
    m_outerPanel->addWidget(buttonPanel);
    addCenterWidget(m_outerPanel);

    connect(m_cancelButton, &QPushButton::clicked, this, &MProgressDlg::cancelImport);
    m_progressBar->setRange(1, 100);
}

void MProgressDlg::setPercentVisible(bool on)
{
    m_percentForm = on;
    m_countLabel->setVisible(on);
}

void MProgressDlg::setCancelVisible(bool on)
{
    m_cancelButton->setVisible(on);
    if (!on)
        setFixedHeight(qMax(0, height() - 20));
}

void MProgressDlg::setProgressMax(int maxVal)
{
    m_total = maxVal;
}

void MProgressDlg::setProgress(int progress)
{
    if (m_total == 0)
        return;
    m_finished = progress;
    // Truncates toward zero: with a total of 12, progress 3 gives 25 and progress 1 gives 8.
    m_percentage = int(double(progress) / double(m_total) * 100.0);
    refresh();
}

void MProgressDlg::progress(int total, int finshed, int present, QString title)
{
    m_total = total;
    m_finished = finshed;
    // The bar shows the given percentage as is, while refresh() derives its own percent or count
    // text from finished and total, so the two can disagree.
    m_percentage = present;
    m_titleLabel->setText(title);
    refresh();
}

void MProgressDlg::refresh()
{
    m_progressBar->setValue(m_percentage);
    if (m_percentForm) {
        // A total of 0 has no share done yet: show 0% rather than dividing by it.
        const qint64 percent = m_total != 0 ? qint64(m_finished) * 100 / m_total : 0;
        // Computed in 64 bits so finished × 100 cannot overflow an int; finished 3 of total 12
        // gives 25%.
        m_countLabel->setText(QString::number(percent) + QLatin1Char('%'));
    } else {
        m_countLabel->setText(QStringLiteral("%1/%2").arg(m_finished).arg(m_total));
    }
    // Lets pending events, a Cancel click included, run inside this call, so cancelImport() can
    // start while the caller is still reporting progress.
    QCoreApplication::processEvents();
}

void MProgressDlg::cancelImport()
{
    // One question at a time, and none once the task was cancelled.
    if (m_asking || m_answered)
        return;
    // m_asking stays set while the question box is up, so a second Cancel press returns at once.
    m_asking = true;
    QPointer<MProgressDlg> self(this);
    const int answer = showQuestionBox(tr("Cancel"), tr("Do you want to cancel current task?"));
    // The work may have finished, and the dialog been deleted, while the question was open.
    if (!self)
        return;
    m_asking = false;
    if (answer != 1)
        return;
    m_answered = true;
    // Receivers may stop the work and delete the dialog, hence the second pointer check before
    // accept().
    emit cancelSignal();
    if (self)
        accept();
}

int MProgressDlg::exec()
{
    show();
    return 0;
}
