/*
 * Lays out a fixed-size modal box: an icon and a word-wrapped label in one row, a hidden read-only
 * text field beside them, and a standard button box below a stretch. The set…Message calls choose
 * icon, title, text and buttons through setMessage. setReportMessage instead enlarges the box and
 * swaps the label for the text field. clickSlot maps the first button pressed to the code that
 * exec() returns.
 */
#include "shell/MMessageBox.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "shell/MTitleBar.h"
#include "shell/SharedUtils.h"

MMessageBox::MMessageBox(QWidget* parent)
    : MBaseDialog(parent)
{
    const double s = uiScale();
    setMinVisible(false);
    setMaxVisible(false);
    setModal(true);
    // A tool window: the box gets no task-bar entry of its own.
    setWindowFlags(windowFlags() | Qt::Tool);
    setIconVisible(false);
    setFixedSize(int(500 * s), int(260 * s));
    setObjectName(QStringLiteral("MessageBoxPanel"));

    auto* centerLayout = new QVBoxLayout(centerPanel());
    auto* contentRow = new QHBoxLayout;
    contentRow->setContentsMargins(int(5 * s), int(20 * s), int(5 * s), int(5 * s));

    m_iconLabel = new QLabel(this);
    m_iconLabel->setFixedSize(int(48 * s), int(48 * s));
    m_iconLabel->setAlignment(Qt::AlignCenter);
    m_textLabel = new QLabel(this);
    m_textLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_textLabel->setObjectName(QStringLiteral("msgBoxLable"));
    // The label may use the box width less 100 (scaled), which is 400 of 500 at scale 1, and is at
    // least half the box height.
    m_textLabel->setMaximumWidth(width() - int(100 * s));
    m_textLabel->setMinimumHeight(height() / 2);
    m_textLabel->setTextFormat(Qt::AutoText);
    // Links in rich text open in the system browser without any handler being connected.
    m_textLabel->setOpenExternalLinks(true);
    m_textLabel->setWordWrap(true);
    m_reportText = new QPlainTextEdit(this);
    m_reportText->setObjectName(QStringLiteral("msgBoxReport"));
    m_reportText->setReadOnly(true);
    m_reportText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_reportText->hide();
    contentRow->addWidget(m_iconLabel, 0, Qt::AlignTop);
    contentRow->addWidget(m_textLabel);
    // The text field takes all spare width once shown; while hidden it takes no room.
    contentRow->addWidget(m_reportText, 1);

    auto* buttonRow = new QHBoxLayout;
    m_buttonBox = new QDialogButtonBox(this);
    m_buttonBox->setFixedHeight(int(25 * s));
    buttonRow->addStretch();
    buttonRow->addWidget(m_buttonBox);
    buttonRow->setSpacing(int(30 * s));

    centerLayout->addLayout(contentRow);
    centerLayout->addStretch(1);
    // In m_centerLayout, item 0 is the content row and item 1 the stretch; these are the indexes
    // setReportMessage re-weights.
    m_centerLayout = centerLayout;
    centerLayout->addLayout(buttonRow);
    centerLayout->setContentsMargins(int(20 * s), int(10 * s), int(20 * s), int(20 * s));

    // Pins the buttons to the box's 25-pixel (scaled) height; the 'g' format writes 37.5 at scale
    // 1.5 without trailing zeros.
    m_buttonBox->setStyleSheet(QStringLiteral("QDialogButtonBox QPushButton{min-height:%1px;max-height:%1px;}")
                                   .arg(QString::number(25 * s, 'g')));
    connect(m_buttonBox, &QDialogButtonBox::clicked, this, &MMessageBox::clickSlot);
}

QLabel* MMessageBox::textLabel() const
{
    return m_textLabel;
}

QPlainTextEdit* MMessageBox::reportText() const
{
    return m_reportText->isVisibleTo(this) ? m_reportText.data() : nullptr;
}

QDialogButtonBox* MMessageBox::buttonBox() const
{
    return m_buttonBox;
}

void MMessageBox::setMessage(const QString& iconPicture, const QString& title, const QString& text, int buttons)
{
    // border-image stretches the picture over the whole 48-pixel label.
    m_iconLabel->setStyleSheet(QStringLiteral("border-image:url(%1);").arg(iconPicture));
    m_textLabel->setText(text);
    setTitle(title);
    // Recomputes the label's size for the new text, within its maximum width.
    m_textLabel->adjustSize();
    // The int is a set of QDialogButtonBox flags and replaces the buttons shown before.
    m_buttonBox->setStandardButtons(QDialogButtonBox::StandardButtons(buttons));
}

void MMessageBox::setInfoMessage(const QString& title, const QString& text, bool error)
{
    setMessage(error ? QStringLiteral(":/msgbox/Skin/MsgBox/error.png") : QStringLiteral(":/msgbox/Skin/MsgBox/info.png"),
               title, text, QDialogButtonBox::Ok);
}

void MMessageBox::setReportMessage(const QString& title, const QString& text, bool error)
{
    // Sets icon, title and the Ok button as an information box does, with the label text emptied.
    setInfoMessage(title, QString(), error);
    const double s = uiScale();
    // Room for a list of paths, but never beyond the free part of the screen.
    QSize size(int(680 * s), int(440 * s));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    setFixedSize(size);
    m_textLabel->hide();
    m_reportText->setPlainText(text);
    m_reportText->show();
    // The text takes the height the notice's stretch would have had.
    m_centerLayout->setStretch(0, 1);
    m_centerLayout->setStretch(1, 0);
}

void MMessageBox::setInfoCancelMessage(const QString& title, const QString& text)
{
    setMessage(QStringLiteral(":/msgbox/Skin/MsgBox/info.png"), title, text,
               QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
}

void MMessageBox::setQuestionMessage(const QString& title, const QString& text)
{
    setMessage(QStringLiteral(":/msgbox/Skin/MsgBox/question.png"), title, text,
               QDialogButtonBox::Yes | QDialogButtonBox::No);
}

void MMessageBox::setQuestionAllMessage(const QString& title, const QString& text)
{
    setMessage(QStringLiteral(":/msgbox/Skin/MsgBox/question.png"), title, text,
               QDialogButtonBox::Yes | QDialogButtonBox::YesToAll | QDialogButtonBox::No |
                   QDialogButtonBox::NoToAll);
}

void MMessageBox::clickSlot(QAbstractButton* btn)
{
    // Only the first click answers; later clicks are ignored.
    if (m_answered)
        return;
    m_answered = true;
    int result = 0;
    switch (m_buttonBox->standardButton(btn)) {
    case QDialogButtonBox::Yes:
        result = 1;
        break;
    case QDialogButtonBox::YesToAll:
        result = 2;
        break;
    case QDialogButtonBox::No:
    case QDialogButtonBox::Ok:
    case QDialogButtonBox::Cancel:
        result = -1;
        break;
    case QDialogButtonBox::NoToAll:
        result = -2;
        break;
    // A button outside the known set leaves 0, the same code as closing the box some other way.
    default:
        break;
    }
    done(result);
}
